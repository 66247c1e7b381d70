// "scripts.chapter6": at night the chicks cry with hunger, dreaming of worms, and the hero flies out
// into the dark forest under the moon (intro); he flies home with food in the moonlight (outro).
// Leaving it silences every channel, whoever started what plays there.
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"

namespace game {
namespace {
using namespace engine;
using namespace UI_Chapter;

class Chapter6 : public ChapterFrame {
  public:
    Chapter6() : ChapterFrame(6) {}

  protected:
    PartPlan plan(int p) override {
        if (p == 2)
            return {.shots = {{.layout = "chapter5c"}},
                    .sounds = {{{.name = "bg_endgame2", .isBackground = true},
                                {.name = "sfx_woft", .delay = 1110},
                                {.name = "sfx_baydi", .loops = 1}}},
                    .pages = {{1, 1}}};
        return {.shots = {{.layout = "chapter5a", .zoom = 1.05}, {.layout = "chapter5b"}},
                .sounds = {{{.name = "bg_screen", .isBackground = true},
                            {.name = "sfx_chimcon1"},
                            {.name = "sfx_chimcon2", .delay = 3300}},
                           {{.name = "sfx_baydi", .loops = 1}, {.name = "sfx_baydi2", .delay = 1110}}},
                .pages = {{1, 1}, {2, 1, HandOn::ThroughBlack}}};
    }

    void setUpPart(int p) override {
        if (p == 2) {
            shot(1)->start[1] = [this](Action done) { flightPage(1, 1, "bird_light2", 5500, done); };
            return;
        }
        shot(1)->start[1] = [this](Action done) { introPage1(done); };
        shot(2)->start[1] = [this](Action done) { flightPage(2, 2, "bird_light1", 3000, done); };
    }

    void onHide() override {
        libAudio::stopAudio();
        ChapterFrame::onHide();
    }

  private:
    // Intro, shot 1: the hungry chicks in the nest at night, dreaming of a worm.
    void introPage1(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds();
        s->showOtherObject(2);
        s->scale(1, 0, 0, 3000, [this, s, done] {
            fadeIn(s, 1, "ellipse6", 200,
                   [this, s, done] { fadeIn(s, 1, "worm1", 200, [this, done] { after(1000, done); }); });
        });
    }

    // The hero's flight and its glow, moving together into place; the page ends after `ms`.
    void flightPage(int shotIndex, int line, const char* glow, double ms, Action done) {
        auto s = shot(shotIndex);
        setLine(line);
        s->showBirds();
        s->showOtherObject();
        if (auto light = s->object(2, glow)) light->play();
        after(ms, done);
    }
};

} // namespace

std::unique_ptr<engine::Scene> makeChapter6Scene() {
    return std::make_unique<Chapter6>();
}

} // namespace game
