#pragma once
// The lists of resources the data tests check, read from tests/data/lists/*.json. Each issue that adds
// resources adds its own list file there:
//   {"pictures": [{"path": "images/x.png", "width": 130, "height": 127}, ...],
//    "fonts":    ["bitfont/arial", ...],                      (descriptor .json and image .png)
//    "sounds":   [{"path": "audio/mp3/effect/click.mp3", "minSeconds": 0.02, "maxSeconds": 1,
//                  "loop": true, "seconds": 8}, ...]}         (a loop must join its end to its start;
//                                                             seconds: its exact length as written)
#include <ostream>
#include <string>
#include <vector>

struct PictureEntry {
    std::string path;
    int width = 0, height = 0;
};
struct FontEntry {
    std::string path;
};
struct SoundEntry {
    std::string path;
    double minSeconds = 0, maxSeconds = 600;
    bool loop = false;
    double seconds = 0;
};

std::vector<PictureEntry> listedPictures();
std::vector<FontEntry> listedFonts();
std::vector<SoundEntry> listedSounds();

// Full path of a resource in the build's resource folder.
std::string resourcePath(const std::string& relative);

// Test names from paths ("audio/mp3/bg/main.mp3" -> "audio_mp3_bg_main_mp3").
std::string testName(const std::string& path);

inline void PrintTo(const PictureEntry& e, std::ostream* os) {
    *os << e.path;
}
inline void PrintTo(const FontEntry& e, std::ostream* os) {
    *os << e.path;
}
inline void PrintTo(const SoundEntry& e, std::ostream* os) {
    *os << e.path;
}
