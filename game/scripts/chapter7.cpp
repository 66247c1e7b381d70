// "scripts.chapter7": while the hero is away the predators creep up on the nest at night and the mate
// fights them off alone, speed lines streaking behind her (intro); the chicks safe in the nest as the
// mate flies back to them (outro).
#include "scripts/chapter7.h"

#include <string>

#include "engine/tween/easing.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"

namespace game {
using namespace engine;
using namespace UI_Chapter;

// Lays out 18 rows of 6 pictures. The rows are 70 apart and symmetric about cy: row 1 sits at cy -
// 595, row 18 at cy + 595. Spacing, thickness (6, 8 or 10) and length are drawn once per row, so
// the lines of a row match; only the picture is drawn anew for each line. The draws advance the
// caller's generator.
SpeedLines::SpeedLines(const GroupPtr& layer, double cy, std::mt19937& random, double now) : last_(now) {
    auto whole = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    lines_.reserve(size_t(kRows * kPerRow));
    for (int i = 1; i <= kRows; ++i) {
        double y = cy + (i - 9.5) * 70;
        double spacing = whole(600, 800);
        double thickness = 6 + 2 * whole(0, 2);
        double length = whole(200, 700);
        for (int k = 1; k <= kPerRow; ++k) {
            auto p = std::make_shared<Image>(
                "images/chapter/line_light" + std::to_string(whole(1, 4)) + ".png", length, thickness);
            p->x = spacing * k - 800, p->y = y;
            if (layer) layer->insert(p);
            // The threshold is where the row's first line starts and the jump is six spacings.
            // With a spacing of 700 the lines start at -100, 600 and so on up to 3400; one that
            // falls below -100 jumps by 4200 and lands 700 behind the last. Jump and threshold
            // must stay tied to the spacing, or gaps open in the row.
            lines_.push_back({p, -8, 6 * spacing, spacing - 800});
        }
    }
}

// A 16 ms frame moves a line by 0.2 * 16 * -8 = -25.6. One jump per call is enough while a frame
// stays under 2250 ms, the time the shortest period (6 * 600 = 3600) takes at 1.6 per ms.
void SpeedLines::step(double now) {
    double dt = now - last_;
    last_ = now;
    for (auto& l : lines_) {
        l.picture->x += 0.2 * dt * l.speed;
        if (l.picture->x < l.dx2) l.picture->x += l.dx1;
    }
}

namespace {

class Chapter7 : public ChapterFrame {
  public:
    Chapter7() : ChapterFrame(7) {}

  protected:
    PartPlan plan(int p) override {
        if (p == 2)
            return {.shots = {{.layout = "chapter5f"}},
                    .sounds = {{{.name = "bg_endgame1", .isBackground = true},
                                {.name = "sfx_chimcon1", .loops = 1}}},
                    .pages = {{1, 1}}};
        return {.shots = {{.layout = "chapter5d", .zoom = 1.1}, {.layout = "chapter5e"}},
                .sounds = {{{.name = "bg_screen1", .isBackground = true},
                            {.name = "sfx_gruu"},
                            {.name = "sfx_gruu", .loops = 3, .delay = 3000},
                            {.name = "snake_die", .delay = 4000}},
                           {{.name = "bg_screen2", .isBackground = true},
                            {.name = "sfx_hay_ya2"},
                            {.name = "sfx_hay_ya1"},
                            {.name = "sfx_hit1", .delay = 1200},
                            {.name = "sfx_hit2", .delay = 800},
                            {.name = "sfx_hit3", .delay = 1000},
                            {.name = "sfx_hit3", .delay = 1400},
                            {.name = "sfx_hit4", .delay = 1600}}},
                .pages = {{1, 1}, {2, 1, HandOn::Cut}}};
    }

    void setUpPart(int p) override {
        if (p == 2) {
            shot(1)->start[1] = [this](Action done) { outroPage(done); };
            return;
        }
        shot(1)->start[1] = [this](Action done) { nightPage(done); };
        auto s2 = shot(2);
        s2->start[1] = [this](Action done) { fightPage(done); };
        GroupPtr farthest;
        if (s2->parallax)
            if (auto it = s2->parallax->groupParallax.find(4); it != s2->parallax->groupParallax.end())
                farthest = it->second;
        // With no layer 4 the hook below is not added either, so step is never called on a null
        // lines_.
        if (!farthest) return;
        // The streaks' clock starts at setup, not at the fight page, so they are already sliding
        // while shot 2 is still hidden.
        lines_ = std::make_unique<SpeedLines>(farthest, screen().CY, rt().random(), rt().now());
        rt().addFrameHook(linesScope_, FrameStage::EnterFrame, [this] { lines_->step(rt().now()); });
    }

    void onHide() override {
        // The frame hook hangs on a scope of its own, which the frame's onHide does not know
        // about, so it is ended here.
        linesScope_.end();
        ChapterFrame::onHide();
    }

  private:
    // Intro, shot 1: eyes in the dark, predators closing in, the mate sweating over her chicks.
    void nightPage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds();
        s->showOtherObject();
        if (auto mate = s->bird(1)) {
            // The sweat drops are addressed by their place among the bird's components, here 1 and
            // 2; the size checks let a bird with fewer go without.
            if (mate->components.size() > 1) moveSweat(mate->components[1], 1500, 80);
            if (mate->components.size() > 2) moveSweat(mate->components[2], 1300, 40);
        }
        playObjects(s);
        // The shot was built at zoom 1.1 and settles to 1 here; the page completes after 5000 +
        // 500 ms.
        s->scale(1, 0, 0, 5000, [this, done] { after(500, done); });
    }

    // Intro, shot 2: the fight, everything shaking.
    void fightPage(Action done) {
        auto s = shot(2);
        s->showBirds(std::vector<int>{1});
        s->showOtherObject();
        // Both layers shake until the scene stops them. The unequal times, 130 and 120 ms, keep
        // them out of step: they line up again only every 1560 ms.
        tween(s->groupOtherObj1,
              {.to = {{Prop::Y, 8}}, .time = 130, .iterations = 0, .easing = easing::continuousLoop});
        tween(s->groupOtherObj2,
              {.to = {{Prop::X, 8}}, .time = 120, .iterations = 0, .easing = easing::continuousLoop});
        after(3000, done);
    }

    // Outro: the chicks in the nest, the mate flying home, a spider letting itself down.
    void outroPage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds();
        s->showOtherObject();
        if (auto spider = s->object(2, "spider5")) spider->play();
        after(5000, done);
    }

    std::unique_ptr<SpeedLines> lines_;
    // Declared after lines_ so that it is destroyed first: the hook it owns uses lines_.
    Scope linesScope_;
};

} // namespace

std::unique_ptr<engine::Scene> makeChapter7Scene() {
    return std::make_unique<Chapter7>();
}

} // namespace game
