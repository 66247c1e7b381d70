/*
 * Builds the flight level's birds, pickups and terrain pieces from JSON records and runs the
 * birds' and pickups' behaviour. Each builder reads its record leniently, inserts the object into
 * the given group, adds the pictures and then gives it a body where one is wanted. Contacts matter
 * while isCollide is set: start() sets it, while a bird's die() and an item's eat() clear it at
 * once. Sounds come from the shared global audio table, and a level's outlines are read once and
 * kept in a runtime service.
 */
#include "scripts/class/Objects_flight.h"

#include <random>

#include "engine/physics/physics.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/particleDesigner/particleDesigner.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"

namespace Objects {
namespace {

using engine::Prop;

// The file name stem of a bird's sheets, the size of one frame, and the radius of its round body.
struct BirdArt {
    const char* art;
    double frameW, frameH, radius;
};
// Any type other than "female" and "baby" gets the male's art, the same fallback newBird() uses
// for the type itself.
BirdArt artOf(const std::string& type) {
    if (type == "female") return {"bird_female", 170, 160, 24};
    if (type == "baby") return {"bird_baby", 70, 70, 16};
    return {"bird_male", 180, 170, 24};
}

std::vector<engine::SpriteSequence> birdSequences(const std::string& type, const BirdArt& a) {
    std::string base = std::string("images/sheetcharacter/") + a.art;
    // The young bird has its flight and death frames on one sheet, while the adults fly from a
    // sheet of their own.
    if (type == "baby") {
        auto sheet = engine::ImageSheet::grid(base + "_sheet.png", a.frameW, a.frameH, 62, a.frameW * 11,
                                              a.frameH * 6);
        engine::SpriteSequence fly{"fly", sheet, {}, 1200, 0};
        // The list counts frames from 1 and is lowered by one as it is copied, whereas the {61}
        // below already counts from 0.
        for (int f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 10, 9, 8, 7, 6, 12, 13, 14, 15})
            fly.frames.push_back(f - 1);
        return {fly, engine::SpriteSequence{"die", sheet, {61}, 0, 1}};
    }
    auto flySheet =
        engine::ImageSheet::grid(base + "_fly_sheet.png", a.frameW, a.frameH, 60, a.frameW * 8, a.frameH * 8);
    auto other =
        engine::ImageSheet::grid(base + "_sheet.png", a.frameW, a.frameH, 32, a.frameW * 8, a.frameH * 4);
    return {engine::SpriteSequence::range("fly", flySheet, 0, 20, 1200, 0),
            engine::SpriteSequence{"die", other, {11}, 0, 1}};
}

// A record that is not an object, a missing key and a value that is not a string all give an empty
// string, so callers need no checks of their own.
std::string textField(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The level outline sets read so far on this run (none: the level has no set of its own).
struct LevelSets : engine::Service {
    explicit LevelSets(engine::Runtime&) {}
    std::map<int, std::optional<outlines::OutlineSet>> sets;
};
// The set for a level, read on first use: level 3 looks for data/physics_shape_map3.json. The
// pointer refers into a std::map, whose entries stay in place when other levels are added.
const outlines::OutlineSet* levelSet(int level) {
    auto& cache = rt().service<LevelSets>().sets;
    auto it = cache.find(level);
    if (it == cache.end()) {
        auto text = rt().service<engine::Files>().readText(
            "data/physics_shape_map" + std::to_string(level) + ".json", engine::Folder::Resource);
        // A missing file is stored as an empty entry too, so the disk is not asked again for each
        // terrain piece.
        it = cache.emplace(level, text ? outlines::physicsData(*text) : std::nullopt).first;
    }
    return it->second ? &*it->second : nullptr;
}

} // namespace

// ---- Birds --------------------------------------------------------------------------------------

FlightBirdPtr newBird(const engine::GroupPtr& physics, const nlohmann::json& options, bool noBody) {
    auto b = std::make_shared<FlightBird>();
    b->type = textField(options, "type");
    if (b->type != "female" && b->type != "baby") b->type = "male";
    auto art = artOf(b->type);
    if (physics) physics->insert(b);
    if (options.is_object()) {
        b->x = options.value("x", 0.0);
        b->y = options.value("y", 0.0);
        b->isFood = options.value("isFood", false);
        // The flip is just noted here; start() turns it into a direction and a scale.
        b->faceLeft = textField(options, "flip") == "hoz";
    }
    b->sprite = newSprite(birdSequences(b->type, art));
    b->sprite->anchorX = 0.58, b->sprite->anchorY = 0.46;
    b->object = b->sprite;
    b->insert(b->sprite);
    if (b->isFood) {
        auto food = std::make_shared<engine::Image>("images/food.png", 30, 24);
        food->x = 28, food->y = 4;
        b->food = food;
        b->insert(food);
        // The listener is kept by the sprite, so a strong pointer to that sprite inside it would
        // keep the sprite alive for good. Both are held weakly.
        std::weak_ptr<engine::DisplayObject> weakFood = food;
        std::weak_ptr<ObjectSprite> weakSprite = b->sprite;
        // The morsel bobs with the wing beat.
        b->sprite->addEventListener("sprite", [weakFood, weakSprite](engine::Event& e) {
            auto f = weakFood.lock();
            auto s = weakSprite.lock();
            if (!f || !s) return false;
            // The up and down steps of one wing cycle need not cancel out, so going back to 4 at
            // the start of each loop keeps the food from drifting away from the bird.
            if (e.phase == "began" || e.phase == "loop")
                f->y = 4;
            else if (e.phase == "next")
                f->y += s->frame() < 12 ? 1.35 : -1.35;
            return false;
        });
    }
    auto hairSheet = newHairSheet();
    b->hair = newSprite({hairSequence(hairSheet)});
    b->hair->x = 30;
    // The explosion is built in advance and stays hidden until die() plays it.
    b->hair->isVisible = false;
    b->hair_explosion = b->hair;
    b->insert(b->hair);
    if (!noBody) {
        engine::physics::Fixture f;
        f.radius = art.radius;
        // A sensor reports contacts without pushing, and gravity is switched off below, so the
        // bird is moved by its touch joint and not by what it meets.
        f.isSensor = true;
        auto& world = rt().service<engine::physics::World>();
        if (auto body = world.addBody(b, engine::physics::BodyType::Dynamic, {f})) {
            body->setFixedRotation(true);
            body->setGravityScale(0);
            // Set just when the world really made a body; newJointTouch() relies on it.
            b->hasBody = true;
        }
    }
    return b;
}

void FlightBird::setSequence(const std::string& name, std::function<void(engine::Event&)> onComplete) {
    Objects::setSequence(*sprite, name, std::move(onComplete));
}

void FlightBird::die() {
    // Without an owner callback the death counts as an ordinary one and is heard.
    bool silent = ownerIsGameover && ownerIsGameover();
    if (!silent) {
        auto& sounds = game::global().audio;
        for (const char* s : {"bird_collider", "die"})
            if (auto it = sounds.find(s); it != sounds.end() && it->second) Function::playSound(it->second);
    }
    isCollide = false;
    if (auto body = engine::physics::World::bodyOf(*this)) body->setLinearVelocity(0, 0);
    hair->isVisible = true;
    // The callback is stored with the hair sprite, so it holds that sprite weakly and hides it
    // once the explosion has played.
    std::weak_ptr<ObjectSprite> weakHair = hair;
    Objects::setSequence(*hair, "explosion", [weakHair](engine::Event&) {
        if (auto h = weakHair.lock()) h->isVisible = false;
    });
    setSequence("die");
    // The body picture is hidden straight away and the explosion is what remains to be seen.
    // start() shows the sprite and the food again.
    sprite->isVisible = false;
    if (food) food->isVisible = false;
}

void FlightBird::setDirection(double tx) {
    // A target exactly at the bird's own x keeps the present direction, so the picture does not
    // flicker when the two line up.
    int sign = tx < x ? -1 : tx > x ? 1 : signDirection;
    if (sign == signDirection) return;
    signDirection = sign;
    // The scale is rebuilt from the stored size and not from the present xScale, so repeated turns
    // do not add up. With dxScale 0.5 and signDefault 1, facing left gives -0.5.
    xScale = dxScale * signDirection * signDefault;
}

void FlightBird::start(std::optional<double> delay) {
    isCollide = true;
    sprite->setSequence("fly");
    signDirection = faceLeft ? -1 : 1;
    xScale = dxScale * signDirection * signDefault;
    sprite->isVisible = true;
    if (food) food->isVisible = true;
    double wait = delay.value_or(0);
    // A delay passed in is used as it is, even 0. Without one the male starts at once and the
    // others after 100 to 400 ms, which keeps the flock's wings out of step.
    if (!delay && type != "male") wait = std::uniform_int_distribution<int>(100, 400)(rt().random());
    // Clears a start still pending from an earlier call, so one timer at most will set the sprite
    // playing.
    timer = libFunction::removeTimer(timer);
    std::weak_ptr<ObjectSprite> weak = sprite;
    timer = rt().timers().performWithDelay(wait, [weak] {
        if (auto s = weak.lock()) s->play();
    });
}

void FlightBird::stop() {
    isCollide = false;
    sprite->pause();
    // Without this a start timer still waiting would set the paused sprite playing again.
    timer = libFunction::removeTimer(timer);
}

void FlightBird::pause() {
    libFunction::pauseTimer(timer);
}

void FlightBird::resume() {
    libFunction::resumeTimer(timer);
}

// The old joint is removed first, so the bird is not pulled by two springs. A bird without a body
// ends up with no joint. The master uses a damping ratio of 1, the others their own.
void FlightBird::newJointTouch() {
    if (touchJoint) touchJoint->remove();
    touchJoint.reset();
    if (!hasBody) return;
    auto self = std::static_pointer_cast<FlightBird>(shared_from_this());
    touchJoint = rt().service<engine::physics::World>().newTouchJoint(
        self, x, y, {.frequency = 5, .dampingRatio = isMaster ? 1.0 : dampingRatio});
}

// ---- Items ----------------------------------------------------------------------------------------

ItemPtr newItem(const engine::GroupPtr& parent, const nlohmann::json& layout) {
    std::string name = textField(layout, "name");
    const auto* rec = DataObjects::item(name);
    if (!rec) return nullptr;
    auto item = std::make_shared<Item>();
    item->record = *rec;
    // nameObj tells which pickup it is, while `name` below is the same "item" for all of them.
    item->nameObj = rec->nameObj.empty() ? name : rec->nameObj;
    item->score = rec->score.value_or(0);
    item->name = "item";
    auto p = placementOf(layout);
    auto size = shownSize(p, *rec);
    // The layout place is kept in dx and dy beside the live position.
    item->x = item->dx = p.x, item->y = item->dy = p.y;
    item->rotation = p.rotation;
    item->xScale = p.flipX, item->yScale = p.flipY;
    if (parent) parent->insert(item);

    auto params = particleDesigner::loadParams("particle/ef_blue_rotate.json");
    if (rec->colorEmitter && rec->colorEmitter->size() == 6) {
        auto channel = [&](int i) {
            // Two hex digits make one channel between 0 and 1: "FF8000" gives 1, about 0.5 and 0.
            return std::stoi(rec->colorEmitter->substr(i * 2, 2), nullptr, 16) / 255.0;
        };
        try {
            // The three channels are read before any is written, so a failing one leaves the
            // parameters as they were and not half recoloured.
            double r = channel(0), g = channel(1), b = channel(2);
            for (const char* end : {"start", "finish"}) {
                params[std::string(end) + "ColorRed"] = r;
                params[std::string(end) + "ColorGreen"] = g;
                params[std::string(end) + "ColorBlue"] = b;
            }
        } catch (const std::exception&) {
            // Not hex digits: the glow keeps its own colours.
        }
    }
    item->emitter = particleDesigner::newEmitter(params);
    if (item->emitter) item->insert(item->emitter);

    if (auto sheet = DataObjects::sheetOf(*rec, size)) {
        auto sprite = newSprite(DataObjects::spriteSequences(*rec, sheet));
        sprite->setWidth(size.width), sprite->setHeight(size.height);
        sprite->play();
        item->object = sprite;
    } else {
        item->object = std::make_shared<engine::Image>(rec->img.value_or(""), size.width, size.height);
    }
    item->insert(item->object);
    auto [sx, sy] = bodyScale(p, *rec);
    // The body does not follow the picture's scale: the flip is in the factors (a mirrored outline).
    addRecordBody(item, engine::physics::BodyType::Kinematic, rec->physicsData, sx, sy);
    // Made a sensor after the body is built, so a bird passes through the pickup and the contact
    // is still reported.
    if (auto body = engine::physics::World::bodyOf(*item)) body->setSensor(true);
    return item;
}

void Item::start() {
    isCollide = true;
    // Coins do not pulse. For the rest the pulse scales the inner picture, not the group, so it
    // does not disturb the shrinking in eat().
    if (nameObj == "coin" || !object) return;
    rt().tweens().to(object, {.to = {{Prop::XScale, 1.2}, {Prop::YScale, 1.2}},
                              .time = 500,
                              .iterations = 0,
                              .continuousLoop = true,
                              .tag = "tran1"});
}

void Item::stop() {
    GameObject::stop();
}

void Item::eat() {
    if (!isCollide || isGone()) return;
    // Cleared before the sound and the tween, so a second contact during the 200 ms of vanishing
    // returns at the top.
    isCollide = false;
    auto& sounds = game::global().audio;
    auto it = sounds.find(nameObj == "coin" ? "coin" : "item");
    if (it != sounds.end() && it->second) Function::playSound(it->second);
    if (object) libFunction::removeTransition(object.get());
    // Shrinks to a tenth of the present scale, which keeps a mirrored item mirrored: -1 goes to
    // -0.1 without passing through 0.
    rt().tweens().to(shared_from_this(),
                     {.to = {{Prop::XScale, 0.1 * xScale}, {Prop::YScale, 0.1 * yScale}, {Prop::Alpha, 0}},
                      .time = 200,
                      .tag = "tran1",
                      .onComplete = [](engine::DisplayObject& o) { o.removeSelf(); }});
}

// ---- Terrain pieces -------------------------------------------------------------------------------

ObjectMapPtr newObjectMap(const engine::GroupPtr& parent, const nlohmann::json& layout, int level) {
    std::string name = textField(layout, "name");
    const auto* rec = DataObjects::map(level, name);
    auto p = placementOf(layout);
    // An empty record stands in for a missing one so that the size can be worked out the same way.
    // It must outlive the reference `r` below.
    DataObjects::Record none;
    const DataObjects::Record& r = rec ? *rec : none;
    auto size = shownSize(p, r);
    auto piece = std::make_shared<ObjectMap>(DataObjects::mapPicture(level, name), size.width, size.height);
    piece->name = "obstructions";
    piece->nameObj = rec ? rec->nameObj : name;
    piece->x = piece->dx = p.x, piece->y = piece->dy = p.y;
    piece->rotation = p.rotation;
    piece->xScale = p.flipX, piece->yScale = p.flipY;
    piece->isCollide = true;
    if (parent) parent->insert(piece);
    // A name the catalogue lacks still gives a visible piece, but one without a body, so nothing
    // can hit it.
    if (!rec) return piece;
    auto [sx, sy] = bodyScale(p, r);
    // The body does not follow the picture's scale: the flip is in the factors (a mirrored outline).
    addRecordBody(piece, engine::physics::BodyType::Kinematic, r.physicsData, sx, sy, levelSet(level));
    return piece;
}

} // namespace Objects
