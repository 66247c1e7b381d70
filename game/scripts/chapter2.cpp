// "scripts.chapter2": the pair dream of eggs and of a nest, and the hero goes off to gather straw
// (intro); the hero and then his twin with a stick fly in to the mate, and the nest takes shape
// (outro).
#include "engine/tween/easing.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"

namespace game {
namespace {
using namespace engine;
using namespace UI_Chapter;

// How far and in how long the flying birds come home (500 px along 30 degrees above the level).
constexpr double kAwayX = 433, kAwayY = 250, kFlightMs = 3150;

class Chapter2 : public ChapterFrame {
  public:
    Chapter2() : ChapterFrame(2) {}

  protected:
    PartPlan plan(int p) override {
        if (p == 2)
            return {.shots = {{.layout = "chapter2c"}},
                    .sounds = {{{.name = "bg_screen2", .isBackground = true},
                                {.name = "sfx_baydi", .loops = 1},
                                {.name = "sfx_birds_sound1", .loops = 1}},
                               {{.name = "sfx_baydi", .loops = 1}, {.name = "sfx_birds_sound2", .loops = 1}}},
                    .pages = {{1, 1}, {1, 2, HandOn::ThroughBlackSameShot}}};
        return {.shots = {{.layout = "chapter2a", .zoom = 1.05}, {.layout = "chapter2b"}},
                .sounds = {{{.name = "bg_screen2", .isBackground = true},
                            {.name = "sfx_haaa", .delay = 1500},
                            {.name = "sfx_birds_sound2", .delay = 300}},
                           {{.name = "sfx_ahihi"}, {.name = "sfx_birds_sound1"}},
                           {{.name = "sfx_bongden"}, {.name = "sfx_birds_sound2"}}},
                .pages = {{1, 1}, {1, 2, HandOn::Same}, {2, 1, HandOn::Cut}}};
    }

    void setUpPart(int p) override {
        if (p == 2) {
            setUpOutro();
            return;
        }
        shot(1)->start[1] = [this](Action done) { page1(done); };
        shot(1)->start[2] = [this](Action done) { page2(done); };
        shot(2)->start[1] = [this](Action done) { page3(done); };
    }

  private:
    // Intro, page 1: the pair, then the egg they dream of once the zoom has settled.
    void page1(Action done) {
        auto s = shot(1);
        auto& sc = screen();
        setLine(1);
        s->parallax->start({4});
        s->showBirds(std::vector<int>{1, 4});
        s->hideOtherObject();
        s->scale(1, sc.CX, sc.CY, 1000, [this, s, done] {
            s->hideOtherObject(1);
            auto swap = [s] { s->showBirds(std::vector<int>{1, 2}); };
            fadeIn(s, 1, "ellipse3", 200, {});
            fadeIn(s, 1, "egg1", 200, swap);
            after(1500, done);
        });
    }

    // Intro, page 2: the nest they need.
    void page2(Action done) {
        auto s = shot(1);
        setLine(2);
        s->showBirds(std::vector<int>{3, 4});
        s->hideOtherObject();
        fadeIn(s, 1, "ellipse4", 200, [this, s, done] {
            fadeIn(s, 1, "nest1", 200, [this, s, done] {
                after(2000, [s, done] {
                    s->parallax->stop();
                    done();
                });
            });
        });
    }

    // Intro, page 3: the hero thinks of straw, in a turning light.
    void page3(Action done) {
        auto s = shot(2);
        setLine(3);
        if (auto light = s->object(1, "effect_light2")) {
            rt().tweens().cancel(light.get());
            tween(light, {.to = {{Prop::Rotation, light->rotation + 360}}, .time = 7000, .iterations = 0});
        }
        s->parallax->start({4});
        s->showBirds(std::vector<int>{1});
        s->hideOtherObject();
        s->showOtherObject(1, "effect_light2");
        fadeIn(s, 1, "ellipse5", 200, [this, s, done] {
            fadeIn(s, 1, "straw1", 200, [this, s, done] {
                after(2500, [s, done] {
                    s->parallax->stop();
                    done();
                });
            });
        });
    }

    void setUpOutro() {
        auto s = shot(1);
        // The wings of the two flying birds and the stick the second brings, in the birds' own space.
        bird2_["wing1"] = addPicture(s->bird(2), {"wing1_bird_male9", 153, 259, 0, 0.9, -25, 50});
        bird2_["wing2"] = addPicture(s->bird(2), {"wing2_bird_male9", 197, 159, 1, 0.4, -90, 80, true});
        bird4_["wing1"] = addPicture(s->bird(4), {"wing1_bird_male10", 148, 253, 1, 0.9, 2, 40});
        bird4_["wing2"] = addPicture(s->bird(4), {"wing2_bird_male10", 207, 150, 0.05, 0.4, 70, 92, true});
        bird4_["wood"] = addPicture(s->bird(4), {"wood3", 357, 81, 0.5, 0.5, 124, 59});
        s->start[1] = [this](Action done) { outroPage1(done); };
        s->start[2] = [this](Action done) { outroPage2(done); };
    }

    void flap(std::map<std::string, ChapterImagePtr>& parts, std::vector<TweenTarget> wing1,
              std::vector<TweenTarget> wing2) {
        for (auto& [field, to] : {std::pair{"wing1", std::move(wing1)}, std::pair{"wing2", std::move(wing2)}})
            if (auto it = parts.find(field); it != parts.end() && it->second)
                tween(it->second, {.to = to, .time = 800, .iterations = 0, .easing = easing::continuousLoop});
    }

    // Moves each object by (dx, dy) from its rest place and back home in the flight time; `then` runs
    // 200 ms after the last of them arrives (or after the flight time when none is there).
    void flyHome(const std::vector<PicturePtr>& objects, double dx, double dy, Action then) {
        PicturePtr last;
        for (const auto& o : objects)
            if (o) {
                o->x = o->dx + dx, o->y = o->dy + dy;
                last = o;
            }
        auto arrived = [this, then] { after(200, then); };
        if (!last) {
            after(kFlightMs, arrived);
            return;
        }
        for (const auto& o : objects)
            if (o) {
                TweenOptions opt{.to = {{Prop::X, o->dx}, {Prop::Y, o->dy}}, .time = kFlightMs};
                if (o == last) opt.onComplete = [arrived](DisplayObject&) { arrived(); };
                tween(o, std::move(opt));
            }
    }

    // Outro, page 1: the hero flies in from the upper right with straw for the nest.
    void outroPage1(Action done) {
        auto s = shot(1);
        setLine(1);
        s->parallax->start({4});
        s->showBirds(std::vector<int>{1, 2});
        flap(bird2_, {{Prop::XScale, 0.9}, {Prop::YScale, 0.7}, {Prop::Rotation, 30}},
             {{Prop::XScale, 0.9}, {Prop::Rotation, -30}});
        auto straw = s->object(1, "straw2");
        s->hideOtherObject();
        s->showOtherObject(1, "straw2");
        flyHome({s->bird(2), straw}, kAwayX, -kAwayY, done);
    }

    // Outro, page 2: his twin brings a stick from the upper left, and the nest has grown.
    void outroPage2(Action done) {
        auto s = shot(1);
        setLine(2);
        s->showBirds(std::vector<int>{3, 4});
        flap(bird4_, {{Prop::XScale, 0.9}, {Prop::YScale, 0.7}, {Prop::Rotation, -30}},
             {{Prop::XScale, 0.7}, {Prop::Rotation, 30}});
        s->hideOtherObject(1);
        s->hideOtherObject(2);
        s->showOtherObject(2, "straw3");
        s->showOtherObject(2, "nest2");
        flyHome({s->bird(4)}, -kAwayX, -kAwayY, done);
    }

    std::map<std::string, ChapterImagePtr> bird2_, bird4_;
};

} // namespace

std::unique_ptr<engine::Scene> makeChapter2Scene() {
    return std::make_unique<Chapter2>();
}

} // namespace game
