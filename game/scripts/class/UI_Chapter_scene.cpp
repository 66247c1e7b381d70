// The cut-scene toolkit's scene parts: the SKIP button, the subtitle bar, the exit and the trailer
// sounds.
#include "engine/effects/effects.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/UI_Chapter.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"

namespace UI_Chapter {
using namespace engine;
using game::global;
using game::screen;

// Without a handler the button gets a default one that ends in gotoScene. A handler passed in
// replaces it whole, and keepMusic then has no effect. With a null parent the button is returned
// without being put in a group.
libUI::ButtonPtr newButtonSkip(const GroupPtr& parent, StoryScene& scene, std::function<bool(Event&)> handler,
                               bool keepMusic) {
    auto& sc = screen();
    // The default action reaches its own button through this cell, filled once the button exists.
    auto cell = std::make_shared<std::weak_ptr<libUI::UIButton>>();
    if (!handler) {
        // The handler keeps a plain pointer, so the scene has to outlive the button.
        StoryScene* owner = &scene;
        handler = [owner, cell, keepMusic](Event& e) {
            if (e.phase != "ended") return true;
            // The button holds this handler, so a strong pointer back to it would form a cycle and
            // neither would be released.
            auto self = cell->lock();
            Function::playClick();
            if (self) self->setEnabled(false);
            gotoScene(*owner, keepMusic);
            return true;
        };
    }
    // x and y put the button in the top right corner, half its width (80) from the right edge and
    // half its height (40) from the top.
    auto btn = libUI::newButton({.shape = "rect",
                                 .fillColor = Color{0, 0, 0, 0},
                                 .width = 160,
                                 .height = 80,
                                 .text = language::get("txt_skip"),
                                 .font = "UVN ThangVu",
                                 .fontSize = 50,
                                 .base = 0,
                                 .space = 18,
                                 .name = "skip",
                                 .x = sc.W - 80,
                                 .y = 40,
                                 .onEvent = handler,
                                 .subsideScale = -0.08,
                                 .subsideTime = 50});
    *cell = btn;
    if (parent && btn) parent->insert(btn);
    return btn;
}

// Sends the button a made-up "ended" touch, so its handler runs as for a finger lifted from it. A
// null button or one no longer live is ignored.
void pressButton(const libUI::ButtonPtr& button) {
    if (!button || !button->isLive()) return;
    Event e;
    e.name = "touch";
    e.phase = "ended";
    e.hasCoords = false;
    e.target = button;
    button->touch(e);
}

// The bar is 90 high and centred 45 above the bottom edge: on a 720 high screen y is 675 and it
// covers 630 to 720. The text goes in after the black strip, so it lies over it, and starts empty.
TextTrailerPtr newGroupTextTrailer(const GroupPtr& parent) {
    auto& sc = screen();
    auto g = std::make_shared<TextTrailer>();
    if (parent) parent->insert(g);
    g->x = sc.CX, g->y = sc.H - 45;
    g->bg = std::make_shared<Rect>(sc.W, 90);
    g->bg->setFillColor(0, 0, 0);
    g->insert(g->bg);
    g->text = libBmf::newText({.text = "",
                               .font = "UVN DaLat",
                               .fontSize = 75.0,
                               .width = 960.0,
                               .lineHeight = 18.0,
                               .base = 2.0,
                               .space = 12.0,
                               .parent = g});
    return g;
}

// No line leaves the current subtitle standing; an empty string clears it.
void TextTrailer::setText(const std::optional<std::string>& line) {
    if (line && text) text->setText(*line);
}

// ---- The exit -------------------------------------------------------------------------------------

void gotoScene(StoryScene& scene, bool keepMusic) {
    // The first call wins. The flag goes up before the sounds are stopped because
    // playAudiosTrailer and its waiting timers test it before starting anything.
    if (scene.isGotoScene) return;
    scene.isGotoScene = true;
    stopAudiosTrailer();
    // Channel 1 is where playAudiosTrailer puts the background music; it is stopped only once its
    // volume has gone down.
    if (!keepMusic) global().timer.add(libAudio::decreaseVolume(1, 0.4, [] { libAudio::stopAudio(1); }));
    auto& scenes = rt().scenes();
    std::string next = scene.gotoSceneName;
    // This target opens as a modal overlay at once, with no fade and no change of scene.
    if (next == "scripts.complete") {
        scenes.showOverlay(next, {.isModal = true});
        return;
    }
    // The name is copied into the callback, which runs after the fade. An empty name goes through
    // "scripts.reload" to "scripts.playgame".
    screenEffects(rt()).fadeOut(scene.storyScope(), [next] {
        if (!next.empty())
            rt().scenes().gotoScene(next);
        else
            rt().scenes().gotoScene("scripts.reload",
                                    {{"isView", true}, {"sceneName", std::string("scripts.playgame")}});
    });
}

// ---- Trailer sounds -------------------------------------------------------------------------------

TrailerState& trailerState() {
    return rt().service<TrailerState>();
}

// Replaces the whole set of loaded sounds. With subFolder 3 the sound "a" is read from
// "audio/<folder_audio>/trailer/3/a<ext_audio>"; without one the "3/" is left out.
void loadAudiosTrailer(const TrailerList& list, std::optional<int> subFolder) {
    auto& st = trailerState();
    auto& audio = rt().service<Audio>();
    // A sound still playing (music kept across an exit) is released once its channel stops.
    for (auto& [name, sound] : st.loaded)
        if (sound) audio.dispose(sound);
    st.loaded.clear();
    auto& g = global();
    std::string folder =
        "audio/" + g.folder_audio + "/trailer/" + (subFolder ? std::to_string(*subFolder) + "/" : "");
    // The name alone is the key, so one that occurs in several groups is loaded once and shared.
    for (const auto& group : list)
        for (const auto& e : group)
            if (!st.loaded.count(e.name)) st.loaded[e.name] = audio.loadSound(folder + e.name + g.ext_audio);
}

void playAudiosTrailer(StoryScene& scene, const TrailerGroup* group) {
    if (!group || scene.isGotoScene) return;
    auto& st = trailerState();
    // A name that was not loaded gives an empty handle; find is used so that the lookup adds no
    // entry to the map.
    auto sound = [&st](const std::string& name) {
        auto it = st.loaded.find(name);
        return it == st.loaded.end() ? SoundHandle() : it->second;
    };
    StoryScene* owner = &scene;
    for (const auto& e : *group) {
        // Background music starts at once on channel 1, whatever its delay and loops say. It is
        // not entered in `playing`, so stopAudiosTrailer leaves it to gotoScene.
        if (e.isBackground) {
            Function::playMusic(sound(e.name), 1);
            continue;
        }
        // Every start keeps its own timer, so the hide cancels them all; the name holds the last.
        auto t = rt().timers().performWithDelay(scene.storyScope(), e.delay, [owner, e, sound] {
            // The timer can fire after the exit has begun, when stopAudiosTrailer has already run
            // and would not catch a new sound.
            if (owner->isGotoScene) return;
            auto played = Function::playSound(sound(e.name), libAudio::PlayOptions{.loops = e.loops});
            if (played) trailerState().playing[e.name].push_back(*played);
        });
        global().timer.add(t);
        global().timer.set(e.name, t);
    }
}

// Only sounds that have started are listed in `playing`. Starts still waiting are held back by
// isGotoScene, which gotoScene raises before calling this.
void stopAudiosTrailer() {
    auto& st = trailerState();
    for (const auto& [name, channels] : st.playing) {
        // A sound may have ended by itself, so each channel is checked before it is stopped.
        for (int ch : channels)
            if (libAudio::checkActive(ch)) libAudio::stopAudio(ch);
        global().timer.set(name, nullptr);
    }
    st.playing.clear();
}

} // namespace UI_Chapter
