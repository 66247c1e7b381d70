// "scripts.chapter10": the family of five sets off with the flock at dawn (intro); at sunset they are
// home, and the story goes on to the end scene with the homecoming song still playing (outro).
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"

namespace game {
namespace {
using namespace UI_Chapter;

// The outro ends the story: wherever the game asked it to lead, it leads here.
constexpr const char* kTheEnd = "scripts.chapter_theend";

class Chapter10 : public ChapterFrame {
  public:
    Chapter10() : ChapterFrame(10) {}

  protected:
    PartPlan plan(int p) override {
        if (p == 2)
            return {
                .shots = {{.layout = "chapter7b"}},
                .sounds = {{{.name = "bg_endgame", .isBackground = true}, {.name = "sfx_baydi", .loops = 3}}},
                .pages = {{1, 1}},
                .keepMusic = true};
        return {.shots = {{.layout = "chapter7a", .zoom = 1.2}},
                .sounds = {{{.name = "bg_screen1", .isBackground = true},
                            {.name = "sfx_baydi", .loops = 3},
                            {.name = "sfx_birds_sound1", .loops = 3},
                            {.name = "sfx_birds_sound2", .loops = 3}}},
                .pages = {{1, 1}}};
    }

    void onCreate(const engine::Record& params) override {
        ChapterFrame::onCreate(params);
        if (part == 2) gotoSceneName = kTheEnd;
    }

    void setUpPart(int p) override {
        if (p == 2)
            shot(1)->start[1] = [this](Action done) { homePage(done); };
        else
            shot(1)->start[1] = [this](Action done) { departurePage(done); };
    }

  private:
    // Intro: the family flies off after the flock while the view widens; the second line at 2000 ms.
    void departurePage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds();
        s->showOtherObject();
        if (auto flock = s->object(2, "birds1")) flock->play();
        s->scale(1, 0, 0, 6000, [done] { done(); });
        after(2000, [this] { setLine(2); });
    }

    // Outro: the five fly in to their home under the setting sun.
    void homePage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds();
        s->showOtherObject();
        if (auto flock = s->object(2, "birds2")) flock->play();
        after(8000, done);
    }
};

} // namespace

std::unique_ptr<engine::Scene> makeChapter10Scene() {
    return std::make_unique<Chapter10>();
}

} // namespace game
