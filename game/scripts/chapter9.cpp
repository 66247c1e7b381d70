// "scripts.chapter9": the chicks' first flights by the nest, then the whole family among the wood's
// predators and its bananas (intro); the chicks flying round their parents in the nest (outro).
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"

namespace game {
namespace {
using namespace UI_Chapter;

class Chapter9 : public ChapterFrame {
  public:
    Chapter9() : ChapterFrame(9) {}

  protected:
    PartPlan plan(int p) override {
        if (p == 2)
            return {.shots = {{.layout = "chapter6c"}},
                    .sounds = {{{.name = "bg_screen1", .isBackground = true},
                                {.name = "sfx_ahihi"},
                                {.name = "sfx_woho", .delay = 2000},
                                {.name = "sfx_chimcon2", .delay = 1550},
                                {.name = "sfx_haaa", .delay = 1000},
                                {.name = "sfx_baydi", .loops = 3}}},
                    .pages = {{1, 1}}};
        return {.shots = {{.layout = "chapter6a", .zoom = 1.05}, {.layout = "chapter6b"}},
                .sounds = {{{.name = "bg_screen1", .isBackground = true},
                            {.name = "sfx_ahihi"},
                            {.name = "sfx_chimcon2", .delay = 1550},
                            {.name = "sfx_haaa", .delay = 1000}},
                           {{.name = "bg_screen2", .isBackground = true},
                            {.name = "sfx_oh_o"},
                            {.name = "sfx_gruu", .delay = 500},
                            {.name = "dino_die", .delay = 1500},
                            {.name = "snake_die", .delay = 1000}}},
                .pages = {{1, 1}, {2, 1, HandOn::ThroughBlack}}};
    }

    void setUpPart(int p) override {
        if (p == 2) {
            shot(1)->start[1] = [this](Action done) { flyingPage(done); };
            return;
        }
        shot(1)->start[1] = [this](Action done) { lessonsPage(done); };
        shot(2)->start[1] = [this](Action done) { predatorsPage(done); };
    }

  private:
    // Intro, shot 1: two chicks try their wings while the third bobs in the nest; the view widens.
    void lessonsPage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds();
        s->showOtherObject(2);
        if (auto chick = s->object(2, "bird_baby15")) chick->play();
        s->scale(1, 0, 0, 2000, [this, done] { after(1200, done); });
    }

    // Intro, shot 2: predators close in from every side on the family at the nest.
    void predatorsPage(Action done) {
        auto s = shot(2);
        setLine(2);
        s->showBirds();
        s->showOtherObject();
        playObjects(s);
        after(3300, done);
    }

    // Outro: the chicks fly round their parents, who nod from the nest.
    void flyingPage(Action done) {
        auto s = shot(1);
        setLine(1);
        s->showBirds();
        s->showOtherObject();
        after(3000, done);
    }
};

} // namespace

std::unique_ptr<engine::Scene> makeChapter9Scene() {
    return std::make_unique<Chapter9>();
}

} // namespace game
