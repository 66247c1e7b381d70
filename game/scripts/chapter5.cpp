// "scripts.chapter5": at dusk the hawks come back and the mate trembles by the eggs, sweating; then
// the pair stand up to them while the shot pulses (intro); the pair fly home to the eggs hatching,
// and the family gathers round three hungry chicks (outro).
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"

namespace game {
namespace {
using namespace engine;
using namespace UI_Chapter;

class Chapter5 : public ChapterFrame {
  public:
    Chapter5() : ChapterFrame(5) {}

  protected:
    PartPlan plan(int p) override {
        if (p == 2)
            return {.shots = {{.layout = "chapter4c"}, {.layout = "chapter4d", .zoom = 1.2}},
                    .sounds = {{{.name = "bg_endscreen1", .isBackground = true},
                                {.name = "sfx_woho", .delay = 2500}},
                               {{.name = "sfx_chimcon"},
                                {.name = "sfx_ahihi"},
                                {.name = "sfx_chimcon", .delay = 3110},
                                {.name = "sfx_ehe", .delay = 1510},
                                {.name = "sfx_chimcon2", .delay = 510}}},
                    .pages = {{1, 1}, {2, 1, HandOn::ThroughBlack}}};
        return {.shots = {{.layout = "chapter4b", .zoom = 1.1}, {.layout = "chapter4a"}},
                .sounds = {{{.name = "bg_screen", .isBackground = true},
                            {.name = "hawk_beattach"},
                            {.name = "hawk_move", .delay = 1500}},
                           {{.name = "hawk_move"},
                            {.name = "hawk_beattach", .delay = 1000},
                            {.name = "dino_die", .delay = 2000},
                            {.name = "sfx_baydi"},
                            {.name = "sfx_baydi", .delay = 500}}},
                .pages = {{1, 1}, {2, 1, HandOn::CrossFade}}};
    }

    void setUpPart(int p) override {
        if (p == 2) {
            shot(1)->start[1] = [this](Action done) { outroPage1(done); };
            shot(2)->start[1] = [this](Action done) { outroPage2(done); };
            return;
        }
        shot(1)->start[1] = [this](Action done) { introPage1(done); };
        shot(2)->start[1] = [this](Action done) { introPage2(done); };
    }

  private:
    // Every front and back object shown and its own animation played.
    static void showAndPlayObjects(const ShotPtr& s) {
        s->showOtherObject();
        for (auto* table : {&s->otherObj1, &s->otherObj2})
            for (auto& [name, o] : *table)
                o->play();
    }

    // Intro, shot 1: the hawks close in, the mate trembles and sweats.
    void introPage1(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds(std::vector<int>{1, 2}); // the layout has one bird: she alone shows
        showAndPlayObjects(s);
        if (auto mate = s->bird(1)) {
            const auto& parts = mate->components;
            if (parts.size() >= 3) moveSweat(parts[2], 1500, 80);
            if (parts.size() >= 2) moveSweat(parts[1], 1300, 40);
        }
        s->scale(1, 0, 0, 4000, done);
    }

    // Intro, shot 2: the pair face the hawks, the shot pulsing with the blows.
    void introPage2(Action done) {
        auto s = shot(2);
        auto& sc = screen();
        setLine(2);
        s->showBirds(std::vector<int>{1, 2});
        showAndPlayObjects(s);
        s->scale(1.02, sc.CX, sc.CY, 200, {}, true);
        after(4000, done);
    }

    // Outro, shot 1: the pair fly home to the eggs hatching.
    void outroPage1(Action done) {
        auto s = shot(1);
        setLine(1);
        s->parallax->start({4});
        s->showOtherObject();
        s->showBirds();
        after(3500, done);
    }

    // Outro, shot 2: three hungry chicks in a turning light.
    void outroPage2(Action done) {
        auto s = shot(2);
        setLine(2);
        spinLight(s);
        s->showBirds();
        s->showOtherObject();
        s->scale(1, 0, 0, 5000, [this, done] { after(500, done); });
    }
};

} // namespace

std::unique_ptr<engine::Scene> makeChapter5Scene() {
    return std::make_unique<Chapter5>();
}

} // namespace game
