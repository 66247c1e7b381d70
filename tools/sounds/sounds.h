#pragma once
// The sound tool's table: every sound the game ships, by name, with the recipe that makes it.
// To add a sound: write a recipe (a function returning a finished Track) and add one row.
#include "synth.h"

#include <span>

namespace sounds {

struct Sound {
    const char* folder; // "bg" (music), "effect" or "trailer/<chapter>", under audio/mp3/
    const char* name;   // file name without ".mp3", as the game's sound lists name it
    synth::Track (*make)();
    int kbps = 96;
};

std::span<const Sound> effectSounds();  // effects.cpp
std::span<const Sound> musicSounds();   // music.cpp
std::span<const Sound> objectSounds();  // objects.cpp: every sound the object catalogue names
std::span<const Sound> trailerSounds(); // trailer.cpp: the story scenes' sounds and music
std::span<const Sound> arenaMusic();    // music_arena.cpp
std::span<const Sound> nightSounds();   // trailer_night.cpp: chapters 7 and 8
std::span<const Sound> homeSounds();    // trailer_home.cpp: chapters 9 and 10
// Chapter 1's recipe of a sound, for the later chapters whose lists name it again.
synth::Track trailerTrack(const char* name);
std::span<const Sound> openingSounds(); // opening.cpp: the story opening's and the end scene's

} // namespace sounds
