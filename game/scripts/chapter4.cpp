// "scripts.chapter4": the mate sits on the nest while the hero hovers on guard (intro); the hero
// flies home to find an egg, and at dusk the nest is full of eggs (outro).
#include "engine/tween/easing.h"
#include "libraries/libMath/libMath.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"

namespace game {
namespace {
using namespace engine;
using namespace UI_Chapter;

class Chapter4 : public ChapterFrame {
  public:
    Chapter4() : ChapterFrame(4) {}

  protected:
    PartPlan plan(int p) override {
        if (p == 2)
            return {.shots = {{.layout = "chapter3b"}, {.layout = "chapter3c", .zoom = 1.2}},
                    .sounds = {{{.name = "bg_endgame2", .isBackground = true},
                                {.name = "sfx_baydi", .loops = 1},
                                {.name = "sfx_bong", .delay = 3000},
                                {.name = "sfx_birds_sound1", .delay = 500}},
                               // The first is a tune played once over the music, as a sound.
                               {{.name = "bg_endgame1"},
                                {.name = "sfx_yohoo", .delay = 1500},
                                {.name = "sfx_birds_sound1", .delay = 1500}}},
                    .pages = {{1, 1}, {2, 1, HandOn::Cut}}};
        return {.shots = {{.layout = "chapter3a", .zoom = 1.1}},
                .sounds = {{{.name = "bg_screen1", .isBackground = true},
                            {.name = "sfx_birds_sound1", .delay = 500},
                            {.name = "sfx_baydi", .loops = 1}}},
                .pages = {{1, 1}}};
    }

    void setUpPart(int p) override {
        if (p == 2) {
            shot(1)->start[1] = [this](Action done) { outroPage1(done); };
            shot(2)->start[1] = [this](Action done) { outroPage2(done); };
            return;
        }
        auto s = shot(1);
        // The hero's wings and the mate's head and wings, in their own pictures' space.
        auto hero = s->bird(1), mate = s->object(2, "bird_female13");
        parts_["wing1"] = addPicture(hero, {"wing1_bird_male17", 231, 317, 0, 0.8, -20, 55});
        parts_["wing2"] = addPicture(hero, {"wing2_bird_male17", 225, 251, 1, 0.7, -110, 45, true});
        parts_["head"] = addPicture(mate, {"head_bird_female13", 199, 219, 0.5, 1, -38, 23});
        parts_["mateWing1"] = addPicture(mate, {"wing1_bird_female13", 165, 186, 0, 0.48, -77, 55});
        parts_["mateWing2"] = addPicture(mate, {"wing2_bird_female13", 187, 178, 0, 0.37, 28, 13, true});
        s->start[1] = [this](Action done) { introPage(done); };
    }

  private:
    void loop(const ObjectPtr& o, std::vector<TweenTarget> to, double ms, double delay = 0) {
        if (!o) return;
        tween(o, {.to = std::move(to),
                  .time = ms,
                  .delay = delay,
                  .iterations = 0,
                  .easing = easing::continuousLoop});
    }

    // Intro: the watch, the shot settling slowly.
    void introPage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->parallax->start({4});
        s->showBirds(std::vector<int>{1});
        s->showOtherObject();
        loop(parts_["wing1"], {{Prop::XScale, 0.7}, {Prop::YScale, 0.7}}, 600);
        loop(parts_["wing2"], {{Prop::XScale, 0.7}}, 600);
        loop(parts_["head"], {{Prop::Rotation, 5}}, 2000);
        loop(parts_["mateWing1"], {{Prop::Rotation, 5}}, 1000);
        loop(parts_["mateWing2"], {{Prop::Rotation, 3}}, 900);
        if (auto hero = s->bird(1)) loop(hero, {{Prop::Y, hero->dy + 15}}, 600, random(0, 100));
        s->scale(1, 0, 0, 4000, [this, done] {
            setLine(2);
            after(3900, done);
        });
    }

    // Outro, shot 1: the hero flies home to the mate, who thinks of an egg.
    void outroPage1(Action done) {
        auto s = shot(1);
        setLine(1);
        s->parallax->start({4});
        s->showBirds(std::vector<int>{1, 2});
        auto bird = s->bird(1);
        s->showOtherObject(1, "nest2");
        auto arrived = [this, s, done] {
            fadeIn(s, 1, "ellipse3", 200,
                   [this, s, done] { fadeIn(s, 1, "egg1", 200, [this, done] { after(500, done); }); });
        };
        if (!bird) {
            arrived();
            return;
        }
        // Away at once, so the first frame shows him there: 200 px at -10 degrees.
        auto away = libMath::rotateAboutPoint2({bird->x, bird->y}, -10, 200);
        bird->x = away.x, bird->y = away.y;
        tween(bird, {.to = {{Prop::X, bird->dx}, {Prop::Y, bird->dy}},
                     .time = 3200,
                     .onComplete = [arrived](DisplayObject&) { arrived(); }});
    }

    // Outro, shot 2: the nest full of eggs in a turning light.
    void outroPage2(Action done) {
        auto s = shot(2);
        setLine(2);
        spinLight(s);
        s->showOtherObject();
        s->scale(1, 0, 0, 5000, [this, done] { after(500, done); });
    }

    std::map<std::string, ChapterImagePtr> parts_;
};

} // namespace

std::unique_ptr<engine::Scene> makeChapter4Scene() {
    return std::make_unique<Chapter4>();
}

} // namespace game
