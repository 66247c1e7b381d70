// A defence bird: flies straight where it is sent, pecks the predator it still touches on arrival,
// carries a displaced protected object home, sinks and stands when idle, and dies on rock, stone or
// the arena's bottom edge.
#include <cmath>

#include "engine/physics/physics.h"
#include "libraries/libMath/libMath.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Objects_defence.h"
#include "scripts/class/global.h"

namespace Objects {
namespace {

using engine::Prop;

constexpr double kRadius = 32, kLightW = 428, kLightH = 22, kNestSpeed = 0.3, kSinkSpeed = 50;

struct Art {
    const char* name;
    double fw, fh;
    const char* light;
};
Art artOf(const std::string& type) {
    if (type == "female") return {"bird_female", 189, 179, "images/light3.png"};
    return {"bird_male", 200, 190, "images/light.png"};
}

engine::SpriteSequence listed(std::string name, const engine::SheetPtr& sheet, std::vector<int> frames,
                              double time, int loops) {
    for (auto& f : frames)
        --f;
    return engine::SpriteSequence{std::move(name), sheet, std::move(frames), time, loops};
}

std::vector<engine::SpriteSequence> birdSequences(const Art& a) {
    std::string base = std::string("images/sheetcharacter/") + a.name;
    auto fly = engine::ImageSheet::grid(base + "_fly_sheet.png", a.fw, a.fh, 60, a.fw * 8, a.fh * 8);
    auto pose = engine::ImageSheet::grid(base + "_sheet.png", a.fw, a.fh, 32, a.fw * 8, a.fh * 4);
    using S = engine::SpriteSequence;
    return {S::range("fly2", fly, 20, 20, 1400, 0),
            S::range("fly1", fly, 0, 20, 1400, 0),
            listed("kidnap", fly, {41, 42}, 200, 1),
            S::range("bring", fly, 40, 20, 1400, 0),
            listed("attack1", pose, {6, 7, 8, 9, 10, 11, 10, 9, 8, 7}, 400, 0),
            S::range("attack2", pose, 0, 5, 180, 0),
            S::range("stand", pose, 12, 20, 1400, 0),
            listed("prepare_stand", pose, {3, 4, 5}, 300, 1),
            listed("die", pose, {12}, 0, 1)};
}

engine::TweenOptions moveTo(engine::Point p, double time, std::string tag = "") {
    return {.to = {{Prop::X, p.x}, {Prop::Y, p.y}}, .time = time, .tag = std::move(tag)};
}

} // namespace

DefenceBirdPtr newBird2(DefenceHost& level, const std::string& type) {
    auto b = std::make_shared<DefenceBird>();
    b->level = &level;
    b->type = type;
    Art art = artOf(type);
    b->lightImage = art.light;
    level.physicsGroup()->insert(b);
    b->effectBlood = newSprite(bloodSequences(newBloodSheet()));
    b->effectBlood->anchorX = 0.25, b->effectBlood->anchorY = 0.42;
    b->effectBlood->x = 50, b->effectBlood->y = -8;
    b->effectBlood->alpha = 0;
    b->insert(b->effectBlood);
    b->sprite = newSprite(birdSequences(art));
    b->object = b->sprite;
    b->insert(b->sprite);
    b->hair = newSprite({hairSequence(newHairSheet())});
    b->hair->x = 30;
    b->hair->isVisible = false;
    b->insert(b->hair);
    libPhysics::Fixture f;
    f.radius = kRadius;
    f.isSensor = true;
    if (auto it = filter2().find("bird"); it != filter2().end()) f.filter = it->second.filter();
    if (auto body = physicsWorld().addBody(b, engine::physics::BodyType::Dynamic, {f})) {
        body->setFixedRotation(true);
        body->setGravityScale(0);
    }
    return b;
}

void DefenceBird::setSequence(const std::string& name, std::function<void(engine::Event&)> onComplete) {
    if (sprite && sprite->isLive()) Objects::setSequence(*sprite, name, std::move(onComplete));
}

void DefenceBird::cancelTweens() {
    libFunction::removeTransition(this);
    if (sprite) libFunction::removeTransition(sprite.get());
}

void DefenceBird::haltBody() {
    if (auto body = engine::physics::World::bodyOf(*this)) {
        body->setLinearVelocity(0, 0);
        body->setType(engine::physics::BodyType::Kinematic);
        body->setType(engine::physics::BodyType::Dynamic);
    }
}

void DefenceBird::face(double tx) {
    signDirection = x < tx ? 1 : -1;
    xScale = dxScale * signDirection;
}

void DefenceBird::start() {
    isStart = true;
    isCollide = true;
    if (!contactId_)
        contactId_ = addEventListener("collision", [this](engine::Event& e) {
            contact(e);
            return false;
        });
    if (!frameListener_) frameListener_ = game::eachframe().add(scope(), [this] { frame(); });
    timers.set("delayStart",
               rt().timers().performWithDelay(scope(), wholeBetween(0, 500), [this] { dropDown(); }));
}

void DefenceBird::stop() {
    isStart = false;
    if (auto body = engine::physics::World::bodyOf(*this)) body->setLinearVelocity(0, 0);
    if (contactId_) removeEventListener("collision", contactId_);
    contactId_ = 0;
    isCollide = false;
    cancelTweens();
    if (groupLight) groupLight->removeSelf();
    groupLight.reset();
    if (sprite) sprite->rotation = 0;
    if (effectBlood) effectBlood->alpha = 0;
    if (sprite && sprite->sequence() != "stand" && sprite->sequence() != "fly2") setSequence("fly2");
    timers = libFunction::removeArrayTimer(timers);
}

// The streak's box and the picture sliding in it.
template <class Fn> void eachLightPartOf(const engine::GroupPtr& light, Fn fn) {
    if (!light) return;
    for (auto& c : light->children()) {
        fn(c.get());
        if (auto g = std::dynamic_pointer_cast<engine::Group>(c))
            for (auto& cc : g->children())
                fn(cc.get());
    }
}

void DefenceBird::pause() {
    libFunction::pauseArrayTimer(timers);
    libFunction::pauseTransition(this);
    eachLightPartOf(groupLight, [](engine::DisplayObject* o) { libFunction::pauseTransition(o); });
    if (sprite) sprite->pause();
    if (effectBlood) effectBlood->pause();
}

void DefenceBird::resume() {
    libFunction::resumeArrayTimer(timers);
    libFunction::resumeTransition(this);
    eachLightPartOf(groupLight, [](engine::DisplayObject* o) { libFunction::resumeTransition(o); });
    if (sprite) sprite->play();
    if (effectBlood) effectBlood->play();
}

void DefenceBird::destroy() {
    if (frameListener_) game::eachframe().remove(frameListener_);
    frameListener_.reset();
    if (sprite) sprite->pause();
    timers = libFunction::removeArrayTimer(timers);
}

void DefenceBird::frame() {
    if (!isStart || !isLive()) return;
    if (isGround) {
        y = level->viewContentHeight() - paddingBottom;
        if (!isMove) stand();
    }
    if (!isMove && !isAttack) dropDown();
    attack();
}

bool DefenceBird::move(engine::Point target, const ProtectedObjectPtr& egg, std::function<void()> arrived) {
    if (!isStart) return false;
    double d = libMath::lengthOf({x, y}, target);
    auto boot = bootCollide.lock();
    if (boot && !boot->isGone() && d <= kRadius + boot->_widthShape) return false;
    cancelTweens();
    toFront();
    timers.set("setNotMove", libFunction::removeTimer(timers.get("setNotMove")));
    isMove = true;
    isDropDown = isDrag = isStand = isGround = false;
    haltBody();
    if (effectBlood) effectBlood->alpha = 0;
    if (auto held = objEgg.lock()) held->unDrag();
    objEgg.reset();
    if (egg && !egg->isGone() && !(egg->isDrag && egg->isDrag2) && egg->isCollide) objEgg = egg;
    face(target.x);
    double angle = libMath::angleBetweenPoints({x, y}, target);
    if (d > kRadius) {
        if (sprite) sprite->rotation = signDirection == 1 ? angle : 180 - angle;
        setSequence("attack1");
        playEffect("fly");
    }
    double t = std::max(150.0, d / speed);
    drawLight(target, d, t, angle);
    auto flight = moveTo(target, t);
    // The arrival: the flight ends 50 ms later, and the count of kills in a row with it.
    flight.onComplete = [this, arrived = std::move(arrived)](engine::DisplayObject&) {
        _tweenFly.reset();
        timers.set("setNotMove", rt().timers().performWithDelay(scope(), 50, [this] {
            isMove = false;
            combo = 0;
        }));
        if (arrived) arrived();
    };
    _tweenFly = rt().tweens().to(scope(), shared_from_this(), std::move(flight));
    return true;
}

void DefenceBird::drawLight(engine::Point target, double d, double t, double angle) {
    if (groupLight) groupLight->removeSelf();
    groupLight = std::make_shared<engine::Group>();
    level->lightGroup()->insert(groupLight);
    engine::Point back = d > 0 ? engine::Point{x + (x - target.x) / d * 20, y + (y - target.y) / d * 20}
                               : engine::Point{x + 20, y};
    auto box = std::make_shared<engine::Container>(kLightW, kLightH);
    box->anchorX = 0;
    box->x = back.x, box->y = back.y;
    box->rotation = angle - 180;
    groupLight->insert(box);
    auto light = std::make_shared<engine::Image>(lightImage, kLightW, kLightH);
    light->x = -kLightW;
    box->insert(light);
    auto& tw = rt().tweens();
    tw.to(scope(), light, {.to = {{Prop::X, d < kLightW ? d - kLightW : 0}}, .time = t});
    tw.to(scope(), light, {.to = {{Prop::YScale, 0.1}}, .time = 0.3 * t, .delay = 0.7 * t});
    tw.to(scope(), box,
          {.to = {{Prop::X, target.x}, {Prop::Y, target.y}},
           .time = t,
           .onComplete = [](engine::DisplayObject& o) { o.removeSelf(); }});
}

void DefenceBird::recoverPredator() {
    if (auto boot = bootCollide.lock(); boot && !boot->isGone()) boot->moveAfterAttack();
    isAttack = false;
    bootCollide.reset();
    timers.set("attack", libFunction::removeTimer(timers.get("attack")));
}

void DefenceBird::contact(engine::Event& e) {
    auto other = e.other.lock();
    if (!other) return;
    if (e.phase == "ended") {
        if (!isCollide) return;
        if (other == bootCollide.lock()) recoverPredator();
        if (other->name == "ground") isGround = false;
        return;
    }
    if (!contactCounts(Listener::Ordinary, *this, e)) return;
    const std::string& kind = other->name;
    if (kind == "boot") {
        auto boot = std::dynamic_pointer_cast<DefencePredator>(other);
        if (!boot || !isMove || isAttack || isDrag) return;
        if (auto prev = bootCollide.lock(); prev && prev != boot && !prev->isGone()) prev->moveAfterAttack();
        bootCollide = boot;
        timers.set("attack", libFunction::removeTimer(timers.get("attack")));
    } else if (kind == "egg") {
        drag();
    } else if (kind == "obstructions" || kind == "stone" ||
               (kind == "wall" && other->fields.getNumber("index") == 2)) {
        cancelTweens();
        toBack();
        if (sprite) sprite->isVisible = false;
        if (auto stone = std::dynamic_pointer_cast<FallingStone>(other)) stone->broken();
        level->gameover(true);
        die();
    } else if (kind == "ground") {
        isGround = true;
    } else if (kind == "collider_stone") {
        level->stoneTrigger(*other);
    }
}

void DefenceBird::attack() {
    auto boot = bootCollide.lock();
    if (!boot || boot->isGone() || !boot->isCollide || _tweenFly) {
        isAttack = false;
        return;
    }
    if (isAttack || isDrag) return;
    cancelTweens();
    timers.set("setNotMove", libFunction::removeTimer(timers.get("setNotMove")));
    isMove = isDropDown = false;
    isAttack = true;
    objEgg.reset();
    if (sprite) sprite->rotation = 0;
    if (auto body = engine::physics::World::bodyOf(*this)) body->setLinearVelocity(0, 0);
    setSequence("attack2");
    toFront();
    if (effectBlood) {
        effectBlood->alpha = 1;
        Objects::setSequence(*effectBlood, boot->effectBlood.empty() ? "red" : boot->effectBlood);
    }
    double c = boot->x - boot->_xShape * boot->signDirection, h = boot->_widthShape / 2;
    x = c - (kRadius + h - 4) * signDirection;
    y = boot->y;
    boot->beingAttack();
    pecks_ = 0;
    playEffect("peck");
    std::weak_ptr<DefencePredator> pecked = boot;
    timers.set("attack", rt().timers().performWithDelay(
                             scope(), 200,
                             [this, pecked] {
                                 // Only while this is still the predator pecked: a kill counts once.
                                 auto b = pecked.lock();
                                 if (!b || b != bootCollide.lock() || b->isGone()) return;
                                 peck();
                             },
                             0));
}

void DefenceBird::peck() {
    auto boot = bootCollide.lock();
    playEffect("peck");
    ++pecks_;
    bool dead = boot->setHP(-1, signDirection);
    double px = x + 50 * signDirection, py = y - 100;
    if (dead) {
        level->addScore(boot->score_die * pecks_, px, py, 2);
        if (effectBlood) effectBlood->alpha = 0;
        bootCollide.reset();
        dropDown();
        level->addCombo(++combo);
        if (combo >= 5) combo = 0;
    } else {
        level->addScore(boot->score_hit * pecks_, px, py, 1);
    }
}

void DefenceBird::drag() {
    auto egg = objEgg.lock();
    if (isDrag || isAttack || !egg || egg->isGone() || (egg->isDrag && egg->isDrag2) || egg->x == egg->dx)
        return;
    cancelTweens();
    egg->beingDrag();
    isDrag = true;
    isDropDown = false;
    if (auto body = engine::physics::World::bodyOf(*this)) body->setLinearVelocity(0, 0);
    setSequence("kidnap");
    if (effectBlood) effectBlood->alpha = 0;
    combo = 0;
    face(egg->x);
    auto& tw = rt().tweens();
    if (sprite) tw.to(scope(), sprite, {.to = {{Prop::Rotation, 0}}, .time = 10, .tag = "tran1"});
    engine::Point above{egg->x, egg->y - egg->_heightShape / 2 - kRadius + 10};
    auto approach = moveTo(above, libMath::lengthOf({x, y}, above) / speed, "tran1");
    std::weak_ptr<ProtectedObject> weakEgg = egg;
    // A predator that takes the object cancels its moves: the fetch is over, the bird free again.
    std::weak_ptr<DefenceBird> weakSelf = std::static_pointer_cast<DefenceBird>(shared_from_this());
    auto taken = [weakSelf, weakEgg](engine::DisplayObject&) {
        auto b = weakSelf.lock();
        if (b && b->isLive() && b->isDrag && b->objEgg.lock() == weakEgg.lock()) {
            b->cancelTweens();
            b->objEgg.reset();
            b->endFetch();
        }
    };
    approach.onComplete = [this, weakEgg, taken](engine::DisplayObject&) {
        auto egg = weakEgg.lock();
        if (!egg || egg->isGone()) return endFetch();
        egg->setSequence("kidnap");
        rt().tweens().to(scope(), egg,
                         {.to = {{Prop::Rotation, 0}},
                          .time = 200,
                          .tag = "tran1",
                          .onComplete =
                              [this, weakEgg, taken](engine::DisplayObject&) {
                                  auto egg = weakEgg.lock();
                                  if (!egg || egg->isGone()) return endFetch();
                                  setSequence("bring");
                                  if (sprite) sprite->rotation = 0;
                                  face(egg->dx);
                                  double c = std::abs(x - egg->dx) / (speed / 10);
                                  double lift = egg->_heightShape / 2;
                                  auto home = moveTo({egg->dx, egg->y - lift}, c, "tran1");
                                  home.onCancel = taken;
                                  rt().tweens().to(scope(), egg, std::move(home));
                                  auto carry = moveTo({egg->dx, y - lift}, c, "tran1");
                                  carry.onComplete = [this, weakEgg](engine::DisplayObject&) {
                                      objEgg.reset();
                                      if (auto egg = weakEgg.lock()) egg->unDrag();
                                      endFetch();
                                  };
                                  rt().tweens().to(scope(), shared_from_this(), std::move(carry));
                              },
                          .onCancel = taken});
    };
    tw.to(scope(), shared_from_this(), std::move(approach));
}

void DefenceBird::endFetch() {
    isDrag = isMove = false;
    dropDown();
}

void DefenceBird::dropDown() {
    if (isDropDown) return;
    isDropDown = true;
    isAttack = isStand = false;
    _tweenFly.reset();
    if (sprite) sprite->rotation = 0;
    if (effectBlood) effectBlood->alpha = 0;
    setSequence("fly2");
    if (isCollide)
        if (auto body = engine::physics::World::bodyOf(*this)) body->setLinearVelocity(0, kSinkSpeed);
}

void DefenceBird::stand() {
    if (isStand || isAttack) return;
    isStand = true;
    haltBody();
    setSequence("prepare_stand", [this](engine::Event&) { setSequence("stand"); });
    if (auto egg = objEgg.lock()) egg->unDrag();
    objEgg.reset();
}

void DefenceBird::returnNest() {
    if (!isReturnNest || !isStart) return;
    isStart = false;
    cancelTweens();
    timers.set("delayStart", libFunction::removeTimer(timers.get("delayStart")));
    timers.set("setNotMove", libFunction::removeTimer(timers.get("setNotMove")));
    toFront();
    isMove = isDropDown = isDrag = false;
    haltBody();
    if (effectBlood) effectBlood->alpha = 0;
    if (auto egg = objEgg.lock()) egg->unDrag();
    objEgg.reset();
    double cx = level->centerPoint();
    face(cx);
    setSequence("fly1");
    engine::Point nest{cx, level->viewContentHeight() - paddingBottom - 5};
    auto flight = moveTo(nest, libMath::lengthOf({x, y}, nest) / kNestSpeed);
    flight.onComplete = [this](engine::DisplayObject&) {
        setSequence("prepare_stand", [this](engine::Event&) { setSequence("stand"); });
    };
    _tweenFly = rt().tweens().to(scope(), shared_from_this(), std::move(flight));
}

void DefenceBird::exitNest() {
    if (!isReturnNest || isStart) return;
    isStart = true;
    isGround = false;
    setSequence("fly2");
    engine::Point out{level->centerPoint(), level->viewContentHeight() - game::screen().H / 2};
    auto flight = moveTo(out, libMath::lengthOf({x, y}, out) / kNestSpeed);
    flight.onComplete = [this](engine::DisplayObject&) { dropDown(); };
    _tweenFly = rt().tweens().to(scope(), shared_from_this(), std::move(flight));
}

void DefenceBird::die() {
    playEffect("bird_collider");
    playEffect("die");
    isCollide = false;
    cancelTweens();
    if (groupLight) groupLight->removeSelf();
    groupLight.reset();
    haltBody();
    setSequence("die");
    if (sprite) sprite->isVisible = false;
    if (hair) {
        hair->isVisible = true;
        Objects::setSequence(*hair, "explosion", [this](engine::Event&) { hair->isVisible = false; });
    }
    recoverPredator();
    if (auto egg = objEgg.lock()) egg->unDrag();
    objEgg.reset();
}

} // namespace Objects
