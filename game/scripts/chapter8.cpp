// "scripts.chapter8": lost in the dark wood under the bananas, the hero flies on with a worm for his
// family and thinks of the nest (intro); he comes home with it to the mate and the chicks, who have
// an idea of their own (outro).
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"

namespace game {
namespace {
using namespace UI_Chapter;

class Chapter8 : public ChapterFrame {
  public:
    Chapter8() : ChapterFrame(8) {}

  protected:
    PartPlan plan(int p) override {
        if (p == 2)
            return {.shots = {{.layout = "chapter5h"}},
                    .sounds = {{{.name = "bg_endgame2", .isBackground = true},
                                {.name = "sfx_chimcon1", .loops = 1, .delay = 500},
                                {.name = "sfx_haaa", .delay = 110},
                                {.name = "sfx_baydi", .loops = 1},
                                {.name = "sfx_ahihi", .delay = 3500}}},
                    .pages = {{1, 1}}};
        return {.shots = {{.layout = "chapter5g"}},
                .sounds = {{{.name = "bg_screen", .isBackground = true},
                            {.name = "sfx_woft", .delay = 110},
                            {.name = "sfx_baydi", .loops = 1},
                            {.name = "sfx_tiengde", .loops = 2},
                            {.name = "sfx_tiengtuhu", .delay = 2250}}},
                .pages = {{1, 1}}};
    }

    void setUpPart(int p) override {
        if (p == 2)
            shot(1)->start[1] = [this](Action done) { homePage(done); };
        else
            shot(1)->start[1] = [this](Action done) { woodPage(done); };
    }

  private:
    // Intro: the hero crosses the dark wood; after a while the thought of home in a bubble.
    void woodPage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds(std::vector<int>{1});
        s->showOtherObject(2);
        after(3900, [this, s, done] {
            fadeIn(s, 1, "ellipse1", 200,
                   [this, s, done] { fadeIn(s, 1, "text1", 200, [this, done] { after(900, done); }); });
        });
    }

    // Outro: the family together in the nest, the hero flying in with the worm.
    void homePage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds();
        s->showOtherObject(1);
        after(3500, [this, s, done] {
            s->showOtherObject(2, std::vector<std::string>{"ytuong_icon"}, 200);
            after(1500, done);
        });
    }
};

} // namespace

std::unique_ptr<engine::Scene> makeChapter8Scene() {
    return std::make_unique<Chapter8>();
}

} // namespace game
