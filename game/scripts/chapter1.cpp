// "scripts.chapter1": the hero flies through the forest with music notes rising from him, sees the
// mate, thinks of a gift and flies off towards the cave (intro); the two birds meet around a large
// heart with the gem while hearts rise from the bottom of the screen (outro).
#include <cmath>

#include "engine/tween/easing.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/particleDesigner/particleDesigner.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"

namespace game {
namespace {
using namespace engine;
using namespace UI_Chapter;

// Plays the chapter as a chain of pages driven by tweens and timers. plan() names the pictures,
// sounds and page order of a part, and setUpPart() puts a function for each page into the start
// tables of the shots. A page sets its stage, starts its motions and calls done when the last one
// it waits for has ended. Where a page looks up the bird it waits for and finds none, it goes on
// without it, so the chain doesn't stall.
constexpr const char* kNoteTimer = "createNoteMusic";

// The page callbacks capture this, so the scene has to outlive the timers and tweens it starts.
class Chapter1 : public ChapterFrame {
  public:
    Chapter1() : ChapterFrame(1) {}

  protected:
    // Part 2 is the outro; any other number gets the intro.
    PartPlan plan(int p) override {
        if (p == 2)
            return {.shots = {{.layout = "chapter1d"}},
                    .sounds = {{{.name = "bg_endscreen", .isBackground = true},
                                {.name = "sfx_balloon", .loops = -1, .delay = 1000},
                                {.name = "sfx_balloon2", .loops = -1, .delay = 1000}}},
                    .pages = {{1, 1}}};
        // The seven sound lists pair up with the seven pages. A page entry names the shot, then
        // the key in that shot's start table: {1, 2} is the third page and runs shot 1's start[2],
        // which is page3. Change these numbers together with setUpPart().
        return {.shots = {{.layout = "chapter1a", .copies = 2, .zoom = 1.1},
                          {.layout = "chapter1b", .zoom = 3, .zoomX = 580, .zoomY = 450},
                          {.layout = "chapter1c"}},
                .sounds = {{{.name = "bg_screen1", .isBackground = true}},
                           {{.name = "sfx_nhinthay1", .loops = 2}, {.name = "sfx_wow", .delay = 1000}},
                           {{.name = "bg_screen1", .isBackground = true},
                            {.name = "sfx_conmat", .loops = -1, .delay = 200}},
                           {{.name = "sfx_bongden"}, {.name = "sfx_ahaha"}},
                           {{.name = "sfx_vienngoc"}},
                           {{.name = "sfx_ahihi"}},
                           {{.name = "sfx_baydi", .loops = 1}, {.name = "sfx_baydi2", .delay = 500}}},
                .pages = {{1, 1},
                          {2, 1, HandOn::Cut},
                          {1, 2, HandOn::Cut},
                          {1, 3, HandOn::Same},
                          {1, 4, HandOn::Same},
                          {1, 5, HandOn::Same},
                          {3, 1, HandOn::ThroughBlack}}};
    }

    void setUpPart(int p) override {
        if (p == 2) {
            setUpOutro();
            return;
        }
        // Made before any page runs, as makeNote() draws from it. The outro has returned by now
        // and goes without.
        noteSheet_ = ImageSheet::grid("images/chapter/note_music.png", 88, 112, 1, 88, 112);
        auto s1 = shot(1), s2 = shot(2), s3 = shot(3);
        s1->start[1] = [this](Action done) { page1(done); };
        s2->start[1] = [this](Action done) { page2(done); };
        s1->start[2] = [this](Action done) { page3(done); };
        s1->start[3] = [this](Action done) { page4(done); };
        s1->start[4] = [this](Action done) { page5(done); };
        s1->start[5] = [this](Action done) { page6(done); };
        s3->start[1] = [this](Action done) { page7(done); };
    }

  private:
    // The scale may be negative for a mirrored picture, hence abs: width 400 at xScale -0.5 gives
    // 200.
    static double onScreenWidth(const PicturePtr& p) { return p->width() * std::abs(p->xScale); }

    // Intro, page 1: the hero flies in, the forest passes behind him, notes rise from him.
    void page1(Action done) {
        auto s = shot(1);
        setLine(1);
        s->parallax->start({4});
        s->showBirds(std::vector<int>{1});
        s->hideOtherObject();
        armNotes();
        s->scale(1, 0, 0); // the cover is still black: the build zoom is never seen
        // Shared by the end of the flight and the case of no bird. The page ends 2300 ms after it
        // runs: 2000 with notes still rising, then 300 more.
        auto arrive = [this, s, done] {
            s->parallax->start();
            after(2000, [this, s, done] {
                s->parallax->start({4});
                // Only a timer that fires arms the next one, so removing the waiting one ends the
                // whole chain of notes. Notes already in the air keep flying.
                libFunction::removeTimer(global().timer.get(kNoteTimer));
                after(300, done);
            });
        };
        auto bird = s->bird(1);
        if (!bird) {
            arrive();
            return;
        }
        // Half his width past the right edge, so that no part of him shows at first.
        bird->x = screen().W + onScreenWidth(bird) / 2;
        // Time follows distance at 0.6 units per ms, so a flight of 900 takes 1500 ms and a wider
        // screen doesn't make him faster.
        tween(bird, {.to = {{Prop::X, bird->dx}},
                     .time = std::abs(bird->x - bird->dx) / 0.6,
                     .onComplete = [arrive](DisplayObject&) { arrive(); }});
    }

    // Each firing makes one note and arms a fresh timer with a new random delay, which keeps the
    // rhythm uneven. The new handle replaces the spent one under the same key, so page1() can find
    // the one still waiting.
    void armNotes() {
        auto t = after(random(500, 1000), [this] {
            makeNote();
            armNotes();
        });
        global().timer.set(kNoteTimer, t);
    }

    void makeNote() {
        auto bird = shot(1)->bird(1);
        if (!bird) return;
        auto note = std::make_shared<Image>(noteSheet_, 0, 88, 112);
        // As a child of the bird, the note has its position and scale measured from him and
        // travels along with him.
        bird->insert(note);
        double x = 120 - onScreenWidth(bird) / 2, y = 70;
        // Dividing by 10.0 keeps the fraction: a draw of 7 gives a full size of 0.7, and the note
        // starts at a tenth of that, 0.07.
        double s = random(6, 10) / 10.0;
        note->x = x, note->y = y;
        note->xScale = note->yScale = 0.1 * s;
        double W = screen().W;
        int r = random(0, 50);
        // First leg, up and to the right while growing: hypot(150, 200) is 250, which at 0.3 per
        // ms takes about 833 ms.
        tween(note, {.to = {{Prop::X, x + 150}, {Prop::Y, y - 200}, {Prop::XScale, s}, {Prop::YScale, s}},
                     .time = std::hypot(150, 200) / 0.3,
                     .onComplete = [this, W, r](DisplayObject& o) {
                         // The callback gets a plain reference, but tween() needs a shared
                         // pointer.
                         auto self = o.shared_from_this();
                         // Bobs without end. It can run beside the next tween because this one
                         // moves only Y and that one only X.
                         tween(self, {.to = {{Prop::Y, o.y - 20}},
                                      .time = 1000,
                                      .iterations = 0,
                                      .easing = easing::continuousLoop});
                         // Drifts right at about 0.3 per ms and removes the note at the end. r
                         // merely stretches the time a little; it doesn't shift the path.
                         tween(self, {.to = {{Prop::X, W + 50}},
                                      .time = std::hypot(W + 50 - o.x, double(r)) / 0.3,
                                      .onComplete = [](DisplayObject& n) { n.removeSelf(); }});
                     }});
    }

    // Intro, page 2: the mate among the leaves, the shot zooming in on her twice.
    void page2(Action done) {
        auto s = shot(2);
        s->showBirds(std::vector<int>{1});
        s->showOtherObject();
        // Different periods keep the hearts out of step: with 800 and 600 ms they start together
        // again only every 2400 ms.
        for (auto [name, rise, ms] : {std::tuple{"heart1", 100.0, 800.0}, std::tuple{"heart2", 80.0, 600.0}})
            if (auto h = s->object(1, name))
                tween(h, {.to = {{Prop::Y, h->dy - rise}, {Prop::Alpha, 0}}, .time = ms, .iterations = 0});
        if (auto light = s->object(1, "effect_light2")) {
            // Drops a turn that may already be running, so that two tweens don't fight over the
            // rotation. A full 360 degrees lets the endless loop restart without a jump.
            rt().tweens().cancel(light.get());
            tween(light, {.to = {{Prop::Rotation, light->rotation + 360}}, .time = 7000, .iterations = 0});
        }
        s->parallax->start();
        // Runs once the zooming is over. The volume starts to fall 200 ms before the page ends.
        auto last = [this, s, done] {
            after(1800, [] { global().timer.add(libAudio::decreaseVolume(1, 0.1)); });
            after(2000, [s, done] {
                s->parallax->stop();
                done();
            });
        };
        const double cx = 580, cy = 450;
        // Each step starts in the callback of the one before, as they all change the same scale.
        // The shot was planned at zoom 3 around this same point, so the first step draws back to
        // 1. The steps add up to 200 + 4 * 150 = 800 ms.
        s->scale(1, cx, cy, 200, [s, cx, cy, last] {
            s->scale(1.8, cx, cy, 150, [s, cx, cy, last] {
                s->scale(1, cx, cy, 150, [s, cx, cy, last] {
                    s->scale(1.8, cx, cy, 150, [s, cx, cy, last] { s->scale(1, cx, cy, 150, last); });
                });
            });
        });
    }

    // Intro, page 3: the hero in love, two hearts beating.
    void page3(Action done) {
        auto s = shot(1);
        setLine(2);
        s->parallax->start({4});
        s->showBirds(std::vector<int>{2});
        s->hideOtherObject();
        s->showOtherObject(1, "heart1");
        s->showOtherObject(1, "heart2");
        // Tells whether heart2 was found and will end the page; if not, done is called right after
        // the loop.
        bool waits = false;
        for (const char* name : {"heart1", "heart2"})
            if (auto h = s->object(1, name)) {
                // Five beats of 400 ms make the page last 2000 ms.
                TweenOptions pulse{.to = {{Prop::XScale, 1.5 * h->dxScale}, {Prop::YScale, 1.5 * h->dyScale}},
                                   .time = 400,
                                   .iterations = 5,
                                   .easing = easing::continuousLoop};
                // Only one heart carries done, or the page would end twice. The std::string makes
                // this compare the text, not the pointers.
                if (std::string(name) == "heart2") {
                    pulse.onComplete = [done](DisplayObject&) { done(); };
                    waits = true;
                }
                tween(h, std::move(pulse));
            }
        if (!waits) done();
    }

    // Intro, page 4: the idea of a gift, a lamp.
    void page4(Action done) {
        auto s = shot(1);
        setLine(3);
        s->showBirds(std::vector<int>{3});
        s->hideOtherObject();
        s->showOtherObject(1, "ytuong_icon");
        // The steps are nested to run one after another: 200 ms for the bubble, 200 for the lamp,
        // then 2300 of waiting, about 2700 in all.
        fadeIn(s, 1, "ellipse1", 200, [this, s, done] {
            fadeIn(s, 1, "lamp_icon", 200, [this, s, done] {
                if (auto lamp = s->object(1, "lamp_icon"))
                    tween(lamp,
                          {.to = {{Prop::XScale, 1.1 * lamp->dxScale}, {Prop::YScale, 1.1 * lamp->dyScale}},
                           .time = 400,
                           .iterations = 0,
                           .easing = easing::continuousLoop});
                // Outside the if, so the page ends even without a lamp. The pulse can't end it,
                // since it never completes.
                after(2300, done);
            });
        });
    }

    // Intro, pages 5 and 6: the gem, then the love it would bring.
    void bubblePage(int bird, const char* picture, double wait, bool stopsScroll, Action done) {
        auto s = shot(1);
        s->showBirds(std::vector<int>{bird});
        s->hideOtherObject();
        // picture is kept as a bare pointer and read only after the first fade, so callers must
        // pass text that lives on, such as a literal.
        fadeIn(s, 1, "ellipse2", 200, [this, s, picture, wait, stopsScroll, done] {
            fadeIn(s, 1, picture, 200, [this, s, wait, stopsScroll, done] {
                after(wait, [s, stopsScroll, done] {
                    // Page 5 leaves the scroll running because page 6 stays in the same shot; page
                    // 6 stops it before shot 3 takes over.
                    if (stopsScroll) s->parallax->stop();
                    done();
                });
            });
        });
    }
    void page5(Action done) {
        setLine(4);
        bubblePage(4, "diamond", 1200, false, std::move(done));
    }
    // Sets no new line, so the one from page 5 isn't replaced here.
    void page6(Action done) { bubblePage(5, "bird_love", 1000, true, std::move(done)); }

    // Intro, page 7: the hero flies off towards the cave, growing small.
    void page7(Action done) {
        auto s = shot(3);
        setLine(5);
        s->showBirds(std::vector<int>{1});
        s->hideOtherObject();
        s->parallax->start();
        auto bird = s->bird(1);
        if (!bird) {
            after(500, done);
            return;
        }
        double tx = 1280, ty = 560;
        // Position and scale share one tween, so he reaches the target just as he is smallest. At
        // 0.3 per ms a path of 900 takes 3000 ms.
        tween(bird, {.to = {{Prop::X, tx},
                            {Prop::Y, ty},
                            {Prop::XScale, 0.1 * bird->dxScale},
                            {Prop::YScale, 0.1 * bird->dyScale}},
                     .time = std::hypot(tx - bird->x, ty - bird->y) / 0.3,
                     .onComplete = [this, done](DisplayObject&) { after(500, done); }});
    }

    void setUpOutro() {
        auto s = shot(1);
        auto& sc = screen();
        // The hearts are optional: without an emitter the page is still wired up below. It is
        // inserted first, since toBack() orders it within its group.
        if (auto emitter = particleDesigner::newEmitter("particle/heart04.json")) {
            s->groupOtherObj2->insert(emitter);
            emitter->toBack();
            emitter->x = sc.W * 0.5, emitter->y = sc.H;
            s->particle = emitter;
        }
        s->start[1] = [this](Action done) { outroPage(done); };
    }

    // Outro: the two birds come together around the heart and the gem.
    void outroPage(Action done) {
        auto s = shot(1);
        auto& sc = screen();
        setLine(1);
        auto light = s->object(2, "effect_light2");
        if (light)
            tween(light, {.to = {{Prop::Rotation, light->rotation + 360}}, .time = 7000, .iterations = 0});
        s->showBirds(std::vector<int>{1, 2});
        s->hideOtherObject();
        auto b1 = s->bird(1), b2 = s->bird(2);
        // The birds start 320 outside opposite edges, the first on the right and the second on the
        // left.
        if (b1) b1->x = sc.W + 320;
        if (b2) b2->x = -320;
        s->parallax->start();
        if (auto heart = s->object(2, "heart4")) {
            heart->alpha = 1;
            heart->xScale = 0.1 * heart->dxScale, heart->yScale = 0.1 * heart->dyScale;
            // Grows from a tenth to full size in 300 ms. The endless beat starts only when that is
            // done, as both tweens drive the scale.
            tween(heart,
                  {.to = {{Prop::XScale, heart->dxScale}, {Prop::YScale, heart->dyScale}},
                   .time = 300,
                   .onComplete = [this](DisplayObject& o) {
                       // Cast back to the picture type, because the beat is measured from dxScale
                       // and dyScale.
                       auto h = std::static_pointer_cast<ChapterPicture>(o.shared_from_this());
                       tween(h, {.to = {{Prop::XScale, 0.98 * h->dxScale}, {Prop::YScale, 0.98 * h->dyScale}},
                                 .time = 800,
                                 .iterations = 0,
                                 .easing = easing::continuousLoop});
                   }});
        }
        if (light) s->showOtherObject(2, "effect_light2", 800);
        // The gem's fade has no callback, so the 6400 ms run alongside it. With 1000 ms of flight
        // the page lasts about 7400 ms.
        auto arrived = [this, s, done] {
            fadeIn(s, 1, "diamond2", 200, {});
            after(6400, done);
        };
        // This flight reports nothing: both birds take 1000 ms, and the second one alone triggers
        // arrived, so it runs once.
        if (b1) tween(b1, {.to = {{Prop::X, b1->dx}}, .time = 1000, .easing = easing::outBack});
        if (!b2) {
            arrived();
            return;
        }
        tween(b2, {.to = {{Prop::X, b2->dx}},
                   .time = 1000,
                   .easing = easing::outBack,
                   .onComplete = [arrived](DisplayObject&) { arrived(); }});
    }

    // One sheet shared by all notes; set in the intro only.
    SheetPtr noteSheet_;
};

} // namespace

// Chapter1 is local to this file, so outside code can get one only through this function, as an
// owned Scene.
std::unique_ptr<engine::Scene> makeChapter1Scene() {
    return std::make_unique<Chapter1>();
}

} // namespace game
