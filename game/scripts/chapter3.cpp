// "scripts.chapter3": the pair rest in their new nest while two hawks rise from below, then the
// hawks attack the flapping birds and the whole shot shakes (intro); the pair nod by the saved nest
// while a bundle of straw slides into it (outro). Its layouts carry the number 2 ("chapter2d" ...).
#include <cmath>
#include <tuple>

#include "engine/tween/easing.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"

namespace game {
namespace {
using namespace engine;
using namespace UI_Chapter;

class Chapter3 : public ChapterFrame {
  public:
    Chapter3() : ChapterFrame(3) {}

  protected:
    PartPlan plan(int p) override {
        if (p == 2)
            return {.shots = {{.layout = "chapter2f"}},
                    .sounds = {{{.name = "bg_endscreen", .isBackground = true},
                                {.name = "sfx_birds_sound1", .loops = 1}}},
                    .pages = {{1, 1}}};
        // The first page has no music: its forest tune plays once, as a sound.
        return {.shots = {{.layout = "chapter2d"}, {.layout = "chapter2e"}},
                .sounds = {{{.name = "bg_screen1", .delay = 700}},
                           {{.name = "bg_screen2", .isBackground = true},
                            {.name = "hawk_beattach"},
                            {.name = "hawk_move", .delay = 600},
                            {.name = "hawk_beattach", .delay = 800},
                            {.name = "hawk_beattach", .delay = 200}}},
                .pages = {{1, 1}, {2, 1, HandOn::ThroughBlack}}};
    }

    void setUpPart(int p) override {
        if (p == 2) {
            setUpOutro();
            return;
        }
        shot(1)->start[1] = [this](Action done) { page1(done); };
        shot(2)->start[1] = [this](Action done) { page2(done); };
    }

  private:
    // Intro, page 1: all at rest in the nest, and the hawks rising from below the screen.
    void page1(Action done) {
        auto s = shot(1);
        setLine(1);
        s->parallax->start({4});
        s->showBirds();
        s->showOtherObject();
        auto rise = [this](const PicturePtr& hawk, double ms, Action then) {
            if (!hawk) {
                if (then) then();
                return;
            }
            hawk->y = screen().H + hawk->height() * std::abs(hawk->yScale) / 2;
            TweenOptions opt{.to = {{Prop::Y, hawk->dy}}, .time = ms};
            if (then) opt.onComplete = [then](DisplayObject&) { then(); };
            tween(hawk, std::move(opt));
        };
        rise(s->object(1, "hawk2"), 3300, {});
        rise(s->object(1, "hawk1"), 3600, [this, done] { after(2700, done); });
    }

    // A move to an offset of the rest place and back, forever, after a random delay of its own.
    void shake(const PicturePtr& o, double dx, double dy, double period) {
        if (!o) return;
        tween(o, {.to = {{Prop::X, o->dx + dx}, {Prop::Y, o->dy + dy}},
                  .time = period,
                  .delay = double(random(0, 100)),
                  .iterations = 0,
                  .easing = easing::continuousLoop});
    }

    // Intro, page 2: the attack, everything shaking.
    void page2(Action done) {
        auto s = shot(2);
        auto& sc = screen();
        setLine(2);
        s->parallax->start({4});
        s->showOtherObject();
        for (const char* name : {"bird2", "bird1"})
            if (auto b = s->object(2, name)) b->play();
        shake(s->object(1, "hawk1"), 0, -20, 300);
        shake(s->object(1, "hawk2"), 0, -20, 300);
        shake(s->object(1, "hawk3_1"), -20, 0, 300);
        shake(s->object(1, "hawk3_2"), 20, 0, 300);
        shake(s->object(2, "bird1"), 0, 15, 400);
        shake(s->object(2, "bird2"), 0, -15, 400);
        s->scale(1.02, sc.CX, sc.CY, 200, {}, true);
        after(3000, done);
    }

    void setUpOutro() {
        auto s = shot(1);
        // The two heads that nod, in front of the birds' own pictures.
        heads_[1] = addPicture(s->bird(1), {"head_bird_female8", 192, 258, 1, 1, -10, 90});
        heads_[2] = addPicture(s->bird(2), {"head_bird_male13", 256, 210, 0, 1, 5, 42});
        s->start[1] = [this](Action done) { outroPage(done); };
    }

    // Outro: the nest saved, the last straw sliding in, the pair nodding.
    void outroPage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->parallax->start({4});
        s->showBirds(std::vector<int>{1, 2});
        s->showOtherObject();
        if (auto straw = s->object(2, "straw5"))
            tween(straw, {.to = {{Prop::Rotation, 15}, {Prop::X, straw->x + 20}, {Prop::Y, straw->y + 200}},
                          .time = 6000});
        for (auto [bird, angle, period] : {std::tuple{1, -10.0, 900.0}, std::tuple{2, 10.0, 1000.0}})
            if (auto it = heads_.find(bird); it != heads_.end() && it->second)
                tween(it->second, {.to = {{Prop::Rotation, angle}},
                                   .time = period,
                                   .iterations = 0,
                                   .easing = easing::continuousLoop});
        after(6700, done);
    }

    std::map<int, ChapterImagePtr> heads_;
};

} // namespace

std::unique_ptr<engine::Scene> makeChapter3Scene() {
    return std::make_unique<Chapter3>();
}

} // namespace game
