/*
 * Runs a chapter part as a chain of pages. onCreate reads the part, asks the chapter for its plan,
 * builds one shot per layout and lets the chapter hang its pages on them; onShow then starts page
 * 0. From there runPage plays a page's sounds and calls it with a completion, and that completion
 * goes to handOn, which makes the transition and calls runPage again, or leaves the scene after
 * the last page. The black cover bgModal is shared by the opening and the fades between pages.
 */
#include "scripts/chapter_frame.h"

#include <random>

#include "engine/core/log.h"
#include "engine/render/render.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"

namespace game {
using namespace engine;
using namespace UI_Chapter;

// The chapters' pictures get textures of their own, given back when the scene goes, so that memory
// stays level from one chapter to the next.
constexpr const char* kPictures = "images/chapter/";

void ChapterFrame::onCreate(const Record& params) {
    // Comes before any layout is loaded, so that the pictures loaded below already fall under it;
    // destroy is the counterpart.
    keepPicturesApart(rt(), kPictures);
    // Only the outro is part 2; any other value plays the intro.
    part = params.getNumber("indexChapter", 1) == 2 ? 2 : 1;
    gotoSceneName = params.getString("gotoScene", "");
    lines = chapter_data::entry(global().setting.language, std::to_string(number_));
    plan_ = plan(part);
    loadAudiosTrailer(plan_.sounds, number_);
    auto& sc = screen();
    for (const auto& sp : plan_.shots) {
        auto layout = loadLayout(sp.layout);
        // One unusable layout rules out the whole part, but its shot is still pushed, so shot
        // numbers keep matching the plan. setUpPart is then skipped and onShow leaves the scene.
        if (!layout) usable_ = false;
        auto s = newGroupScene(view(), layout, sp.copies);
        if (sp.zoom) s->scale(*sp.zoom, sp.zoomX.value_or(sc.CX), sp.zoomY.value_or(sc.CY));
        groupScene.push_back(s);
    }
    if (plan_.pages.empty() || groupScene.empty()) usable_ = false;
    if (usable_) setUpPart(part);
    groupTextTrailer = newGroupTextTrailer(view());
    // A part that keeps its music keeps it on SKIP and the back key too.
    btnSkip = newButtonSkip(view(), *this, {}, plan_.keepMusic);
    // The cover goes into the view last, after the shots, the subtitle bar and the SKIP button, so
    // that it lies over them.
    bgModal = std::make_shared<Rect>(sc.W, sc.H);
    bgModal->x = sc.CX, bgModal->y = sc.CY;
    bgModal->setFillColor(0, 0, 0);
    bgModal->alpha = 0;
    view()->insert(bgModal);
}

void ChapterFrame::show(const std::string& phase, const Record& params) {
    GameScene::show(phase, params);
    if (phase == "will" && bgModal) bgModal->alpha = 1; // black until the first shot fades in
}

void ChapterFrame::onShow(const Record&) {
    if (!usable_) {
        // A part whose layouts cannot be used leaves at once, the way SKIP does, without the click.
        UI_Chapter::gotoScene(*this, plan_.keepMusic);
        return;
    }
    after(200, [this] {
        // The shot is chosen while the cover is still opaque. Page 0 starts together with the
        // fade, so its first 500 ms are partly covered.
        showOnly(plan_.pages.front().shot);
        tween(bgModal, {.to = {{Prop::Alpha, 0}}, .time = 500});
        runPage(0);
    });
}

void ChapterFrame::onHide() {
    for (const auto& s : groupScene) {
        if (s->parallax) s->parallax->stop();
        if (s->particle) {
            s->particle->stop();
            s->particle->removeSelf();
            s->particle = nullptr;
        }
    }
}

void ChapterFrame::destroy() {
    releasePictures(rt(), kPictures);
}

// Reports the key as handled even while a popup is open and nothing is pressed, so it goes no
// further.
bool ChapterFrame::backPressed(Event&) {
    if (!global().isShowPopup) pressButton(btnSkip);
    return true;
}

// Shots count from 1. An index outside the list, such as 0, gives null, so callers that cannot
// rely on the plan check the result.
ShotPtr ChapterFrame::shot(int i) const {
    return i >= 1 && size_t(i) <= groupScene.size() ? groupScene[size_t(i) - 1] : nullptr;
}

void ChapterFrame::setLine(int i) {
    if (groupTextTrailer)
        groupTextTrailer->setText(chapter_data::line(part == 2 ? lines.outro : lines.intro, i));
}

// The timer belongs to the scene's scope and is also entered in the global list, so it can be
// reached through either.
TimerPtr ChapterFrame::after(double ms, std::function<void()> fn) {
    return global().timer.add(rt().timers().performWithDelay(scope(), ms, std::move(fn)));
}

TweenPtr ChapterFrame::tween(const ObjectPtr& obj, TweenOptions opt) {
    if (!obj) return nullptr;
    // Overwrites whatever tag the caller set, so that all tweens started through here can be
    // addressed together.
    opt.tag = "tran1";
    return rt().tweens().to(scope(), obj, std::move(opt));
}

void ChapterFrame::fadeIn(const ShotPtr& s, int layer, const std::string& name, double ms, Action then) {
    if (!s || !s->object(layer, name)) {
        if (then) then();
        return;
    }
    s->showOtherObject(layer, name, ms, std::move(then));
}

ChapterImagePtr ChapterFrame::addPicture(const PicturePtr& bird, const AddedPicture& a) {
    if (!bird) return nullptr;
    auto img = std::make_shared<ChapterImage>(std::string("images/chapter/") + a.picture + ".png", a.w, a.h);
    img->anchorX = a.ax, img->anchorY = a.ay;
    img->x = img->dx = a.x, img->y = img->dy = a.y;
    bird->insert(img);
    if (a.toBack) img->toBack();
    return img;
}

void ChapterFrame::spinLight(const ShotPtr& s) {
    auto light = s ? s->object(1, "effect_light2") : nullptr;
    if (!light) return;
    light->rotation = 0;
    tween(light, {.to = {{Prop::Rotation, 360}}, .time = 7000, .iterations = 0});
}

void ChapterFrame::playObjects(const ShotPtr& s) {
    if (!s) return;
    for (const auto* objects : {&s->otherObj1, &s->otherObj2})
        for (const auto& [name, o] : *objects)
            o->play();
}

int ChapterFrame::random(int a, int b) {
    // The distribution requires a <= b, so swapped bounds are put in order first.
    if (a > b) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(rt().random());
}

void ChapterFrame::showOnly(int shotIndex) {
    for (const auto& s : groupScene)
        s->isVisible = false;
    if (auto s = shot(shotIndex)) s->isVisible = true;
}

void ChapterFrame::runPage(size_t index) {
    const PagePlan& p = plan_.pages[index];
    // Sound groups follow the count of pages played: the first page makes it 1 and takes
    // sounds[0]. A page beyond the list gets a null group.
    ++played_;
    const TrailerGroup* group =
        size_t(played_) <= plan_.sounds.size() ? &plan_.sounds[size_t(played_) - 1] : nullptr;
    playAudiosTrailer(*this, group);
    // Each page hands on once, whatever calls its completion again.
    auto done = [this, index, called = std::make_shared<bool>(false)] {
        if (*called) return;
        *called = true;
        stopAudiosTrailer();
        handOn(index + 1);
    };
    std::function<void(Action)> page;
    if (auto s = shot(p.shot))
        if (auto it = s->start.find(p.page); it != s->start.end()) page = it->second;
    if (!page) {
        engine::log("chapter " + std::to_string(number_) + ": no page " + std::to_string(p.page) +
                    " on shot " + std::to_string(p.shot));
        // A missing page is passed over through a zero-delay timer, not a direct call, so runPage
        // returns before the next page begins.
        after(0, done);
        return;
    }
    page(done);
}

// The first page's via is never read, because onShow starts it directly.
void ChapterFrame::handOn(size_t next) {
    if (next >= plan_.pages.size()) {
        UI_Chapter::gotoScene(*this, plan_.keepMusic);
        return;
    }
    const PagePlan& p = plan_.pages[next];
    switch (p.via) {
    case HandOn::Same:
        runPage(next);
        return;
    case HandOn::Cut:
        showOnly(p.shot);
        runPage(next);
        return;
    case HandOn::ThroughBlack:
    case HandOn::ThroughBlackSameShot: {
        bool cut = p.via == HandOn::ThroughBlack;
        tween(bgModal, {.to = {{Prop::Alpha, 1}},
                        .time = 500,
                        .onComplete = [this, next, cut, shotIndex = p.shot](DisplayObject&) {
                            // The shots are swapped only at full black. For ThroughBlackSameShot
                            // the visible shot stays. The next page starts as the cover begins to
                            // lift, 500 ms after the previous one completed.
                            if (cut) showOnly(shotIndex);
                            tween(bgModal, {.to = {{Prop::Alpha, 0}}, .time = 500});
                            runPage(next);
                        }});
        return;
    }
    case HandOn::CrossFade: {
        ShotPtr old;
        for (const auto& s : groupScene)
            if (s->isVisible) old = s;
        if (old)
            tween(old, {.to = {{Prop::Alpha, 0}}, .time = 400, .onComplete = [](DisplayObject& o) {
                            // Alpha goes back to 1 once the shot is hidden, so that a later
                            // showOnly, which sets only visibility, does not bring up a
                            // transparent shot.
                            o.isVisible = false;
                            o.alpha = 1;
                        }});
        if (auto s = shot(p.shot)) {
            s->isVisible = true;
            s->alpha = 0;
            tween(s, {.to = {{Prop::Alpha, 1}}, .time = 400});
        }
        // The next page does not wait for the 400 ms fades; its time runs from their start.
        runPage(next);
        return;
    }
    }
}

} // namespace game
