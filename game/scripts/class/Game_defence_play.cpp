// A defence level in play: touches that send the birds, the camera that follows them, the per-frame
// count of what is left with the waves that follow one another, and the stones from the sky.
#include <algorithm>
#include <cmath>

#include "libraries/libMath/libMath.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Game_defence.h"
#include "scripts/class/global.h"

namespace Game {

using engine::Prop;

engine::Point DefenceGame::targetOf(double sx, double sy) const {
    auto p = groupGameView->contentToLocal(sx, sy);
    // std::clamp needs an upper bound that is not below the lower one, hence the inner max: with W
    // 40 both bounds become 25. In an arena 2000 wide, a tap at 1990 is pulled back to 1975.
    p.x = std::clamp(p.x, Arena::kEdge, std::max(Arena::kEdge, W - Arena::kEdge));
    p.y = std::clamp(p.y, Arena::kEdge, std::max(Arena::kEdge, H - Arena::kBottomPadding));
    return p;
}

// Takes the first bird in list order that has started and is neither attacking nor dragged. With
// none free it still returns the first bird, busy or not, and null only for an empty list.
Objects::DefenceBird* DefenceGame::chooseBird() const {
    for (const auto& b : birds)
        if (b->isStart && !b->isAttack && !b->isDrag) return b.get();
    return birds.empty() ? nullptr : birds[0].get();
}

void DefenceGame::command(Objects::DefenceBird& bird, engine::Point p,
                          const Objects::ProtectedObjectPtr& object) {
    // Set before the camera call, because cameraFollow() moves its tracking point only while there
    // is a current bird.
    current = &bird;
    bird.move(p, object);
    cameraFollow(p, true);
}

void DefenceGame::addTouchHandlers() {
    touchListener_ = rt().addEventListener(scope(), "touch", [this](engine::Event& e) {
        if (!playInput || e.phase != "began") return true;
        if (auto* b = chooseBird()) command(*b, targetOf(e.x, e.y), nullptr);
        return true;
    });
    for (auto& b : birds) {
        Objects::DefenceBird* bird = b.get();
        auto id = b->addEventListener("touch", [this, bird](engine::Event& e) {
            if (e.phase == "began") {
                if (!bird->isStart || !playInput) return false;
                bird->isFocus = true;
                rt().input().setFocus(bird->shared_from_this(), e.id);
                return true;
            }
            if (!bird->isFocus) return false;
            if (e.phase == "ended" || e.phase == "cancelled") {
                // Focus is released before the input check, so a drag that outlives play input
                // does not keep hold of the touch.
                bird->isFocus = false;
                rt().input().setFocus(nullptr, e.id);
                if (!playInput) return true;
                Objects::ProtectedObjectPtr found;
                for (const auto& o : egg)
                    if (o && !o->isGone() && !found) {
                        auto bounds = o->sprite ? o->sprite->contentBounds() : o->contentBounds();
                        if (bounds.contains(e.x, e.y)) found = o;
                    }
                command(*bird, targetOf(e.x, e.y), found);
            }
            return true;
        });
        objectTouches_.push_back({b, id});
    }
    for (auto& o : egg) {
        if (!o) continue;
        // The listener is stored on the object itself; a strong pointer captured in it would keep
        // the object alive through its own listener.
        std::weak_ptr<Objects::ProtectedObject> wo = o;
        auto id = o->addEventListener("touch", [this, wo](engine::Event& e) {
            if (e.phase == "began" && playInput)
                if (auto* b = chooseBird()) command(*b, targetOf(e.x, e.y), wo.lock());
            return true;
        });
        objectTouches_.push_back({o, id});
    }
}

void DefenceGame::cameraFollow(engine::Point p, bool tweened, std::optional<double> time,
                               std::function<void()> done) {
    auto& sc = game::screen();
    if (current) pointTouch->x = p.x, pointTouch->y = p.y;
    auto s = pointTouch->localToContent(0, 0);
    auto& view = *groupGameView;
    // One axis of the view: shift it just enough to bring the point back inside the dead zone,
    // then hold it within the arena less the inset. With origin 0, screen 1280, zone 350, arena
    // 2000 and the view at -100, a point at 1000 is 70 past 930, so the view goes to -170, inside
    // the limits -705 and -15.
    auto axis = [](double at, double pos, double origin, double screen, double zone, double arena) {
        double v = pos;
        if (at > origin + screen - zone)
            v = pos + (origin + screen - zone - at);
        else if (at < origin + zone)
            v = pos + (origin + zone - at);
        if (v > origin - Arena::kInset)
            v = origin - Arena::kInset;
        else if (v < origin + (screen - arena) + Arena::kInset)
            v = origin + (screen - arena) + Arena::kInset;
        return v;
    };
    double nx = axis(s.x, view.x, sc.OX, sc.W, Arena::kDeadZoneX, W);
    double ny = axis(s.y, view.y, sc.OY, sc.H, Arena::kDeadZoneY, H);
    libFunction::removeTransition(groupGameView.get());
    // The handle goes with the tween it stood for; frame() holds back its own follow while one is
    // set.
    _tweenMove.reset();
    if (!tweened) {
        view.x = nx, view.y = ny;
        if (done) done();
        return;
    }
    // Without a given time the speed is constant: 500 units of travel take 500 / 0.35, about 1429
    // ms.
    double t = time.value_or(std::hypot(nx - view.x, ny - view.y) / Arena::kCameraSpeed);
    _tweenMove = rt().tweens().to(scope(), groupGameView,
                                  {.to = {{Prop::X, nx}, {Prop::Y, ny}},
                                   .time = t,
                                   .tag = "tran1",
                                   .onComplete = [this, done](engine::DisplayObject&) {
                                       // Cleared before done(), so a follow started from there
                                       // keeps its own handle.
                                       _tweenMove.reset();
                                       if (done) done();
                                   }});
}

void DefenceGame::moveLayers() {
    // The layers get the view's change since the last call with its sign reversed: a view going
    // from 0 to -10 gives 10. Tweened and immediate camera moves are both picked up this way.
    double mx = prevX - groupGameView->x, my = prevY - groupGameView->y;
    if (mx != 0 || my != 0)
        for (auto& [k, layer] : groupParallax)
            layer->move(mx, my);
    prevX = groupGameView->x, prevY = groupGameView->y;
}

int DefenceGame::protectedCount() const {
    return static_cast<int>(
        std::count_if(egg.begin(), egg.end(), [](const auto& o) { return o && !o->isGone(); }));
}

int DefenceGame::livePredators() const {
    return static_cast<int>(
        std::count_if(boots.begin(), boots.end(), [](const auto& b) { return b && !b->isGone(); }));
}

void DefenceGame::frame() {
    int count = protectedCount();
    if (count != lastCount) {
        // lastCount also feeds the stars in lastStep(). With 2 objects left, icons 0 and 1 keep
        // their colour and icon 2 turns grey.
        lastCount = count;
        for (size_t i = 0; i < eggIcons.size(); ++i)
            eggIcons[i]->filter =
                count < static_cast<int>(i) + 1 ? engine::FillFilter::Grayscale : engine::FillFilter::None;
    }
    // The loss is tested before the waves, so losing the last object in the same frame as the last
    // predator counts as a defeat.
    if (count == 0) {
        gameover(false);
        return;
    }
    if (livePredators() == 0) {
        ++wave;
        if (wave >= 1 && static_cast<size_t>(wave) <= data.battles.size())
            startWave(wave);
        else
            complete();
    }
    if (playInput && current && !current->isMove && !_tweenMove) cameraFollow({current->x, current->y}, true);
    moveLayers();
}

void DefenceGame::startWave(int number) {
    if (textTran) textTran->setText("Tran " + std::to_string(number));
    const auto& w = data.battles[number - 1];
    // The list gets its full size first, since each predator is handed the level and its slot
    // number, and setBoot() works on the same slots, counted from 1.
    boots.assign(w.boots.size(), nullptr);
    for (size_t i = 0; i < w.boots.size(); ++i) {
        boots[i] = Objects::newBoot2(*this, groupBoots, w.boots[i], int(i) + 1);
        if (boots[i]) boots[i]->start(w.delay);
    }
    if (birds.size() > 1) {
        if (number % 2 == 0)
            birds[1]->exitNest();
        else
            birds[1]->returnNest();
    }
}

// ---- Falling stones ----------------------------------------------------------------------------------

void DefenceGame::armStones() {
    for (size_t i = 0; i < data.stone.size(); ++i)
        armStone(i);
}

void DefenceGame::armStone(size_t series) {
    const auto& s = data.stone[series];
    int wait = Objects::wholeBetween(int(std::lround(s.time.first)), int(std::lround(s.time.second)));
    // Each series has its own timer key, and rearming after the drop draws a fresh wait, so the
    // intervals vary within the range.
    timers.set("randomStone" + std::to_string(series + 1),
               rt().timers().performWithDelay(scope(), wait, [this, series] {
                   dropStone(data.stone[series]);
                   armStone(series);
               }));
}

Objects::FallingStonePtr DefenceGame::dropStone(const levelData::Stone& setting) {
    auto& sc = game::screen();
    std::pair<double, double> range;
    // Without a set position the stone falls to one side of the centre: with CX 640 and W 1280,
    // between 50 and 490 or between 790 and 1230, leaving the middle strip free.
    if (setting.position)
        range = *setting.position;
    else
        range = Objects::wholeBetween(1, 2) == 1 ? std::pair<double, double>{50, sc.CX - 150}
                                                 : std::pair<double, double>{sc.CX + 150, sc.W - 50};
    double x = Objects::wholeBetween(int(std::lround(range.first)), int(std::lround(range.second)));
    auto stone = Objects::newFallingStone(groupStone, setting, x, -50, H);
    if (!stone->record.audioName.empty()) Objects::playEffect(stone->record.audioName[0]);
    return stone;
}

} // namespace Game

namespace Game {

std::pair<double, double> DefenceGame::groundEdges() const {
    if (!rectGround) return {0, _viewContentWidth};
    return {rectGround->x - rectGround->width() / 2, rectGround->x + rectGround->width() / 2};
}

void DefenceGame::setBoot(int index, Objects::DefencePredatorPtr boot) {
    if (index < 1) return;
    // Growing the list fills skipped slots with null, which livePredators() does not count.
    if (boots.size() < static_cast<size_t>(index)) boots.resize(index);
    boots[index - 1] = std::move(boot);
}

} // namespace Game
