/*
 * Implements what the actors of a level share: starting and stopping, deciding whether a contact
 * counts, playing sounds, and building sprites and bodies from data. Sounds tie into the contract
 * through the channel field: playObjectSound() sets it, stop() silences it, and the completion
 * clears it. Sprites carry at most one pending completion, stored by setSequence() and called by
 * the listener that newSprite() attaches. For bodies, a layout record becomes a Placement, which
 * together with the catalogue record gives the shown size and then the body's scale. The collision
 * filters live in a runtime service and are filled by load().
 */
#include "scripts/class/Objects.h"

#include <nlohmann/json.hpp>

#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"

namespace Objects {
namespace {

struct Module : engine::Service {
    explicit Module(engine::Runtime&) {}
    libPhysics::FilterMap filter2;
    bool loaded = false;
};
Module& module() {
    return rt().service<Module>();
}

engine::SheetPtr gridSheet(const SheetGrid& g) {
    return engine::ImageSheet::grid(g.path, g.frameWidth, g.frameHeight, g.frames, g.frameWidth * g.columns,
                                    g.frameHeight * g.rows);
}

// Takes frame numbers counted from 1, both ends included, and passes on a start counted from 0 and
// a count: 10 to 18 becomes start 9, count 9.
engine::SpriteSequence frames(std::string name, const engine::SheetPtr& sheet, int first, int last,
                              double time, int loops) {
    return engine::SpriteSequence::range(std::move(name), sheet, first - 1, last - first + 1, time, loops);
}

} // namespace

// ---- The contract -------------------------------------------------------------------------------

void GameObject::start() {
    isCollide = true;
}

// The channel is forgotten straight after it is stopped, so that a later volume change cannot
// reach whatever sound plays there next.
void GameObject::stop() {
    isCollide = false;
    libFunction::removeTransition(&view());
    if (object) libFunction::removeTransition(object.get());
    timers = libFunction::removeArrayTimer(timers);
    if (channel) libAudio::stopAudio(*channel);
    channel.reset();
}

void GameObject::destroy() {
    timers = libFunction::removeArrayTimer(timers);
}

// Accepts null and checks for life before the cast, so callers can pass the result of an expired
// weak pointer directly.
GameObject* gameObject(engine::DisplayObject* o) {
    return o && o->isLive() ? dynamic_cast<GameObject*>(o) : nullptr;
}

bool collides(const engine::DisplayObject& o) {
    if (!o.isLive()) return false;
    // An actor's own flag decides alone; the field of the same name is read only for objects that
    // are not actors.
    if (const auto* g = dynamic_cast<const GameObject*>(&o)) return g->isCollide;
    return o.fields.getBool("isCollide");
}

// ---- Contacts -----------------------------------------------------------------------------------

std::string otherKind(const engine::Event& e) {
    auto other = e.other.lock();
    return other && other->isLive() ? other->name : std::string();
}

bool contactCounts(Listener who, const engine::DisplayObject& self, const engine::Event& e) {
    if (e.phase != "began" || !self.isLive()) return false;
    auto other = e.other.lock();
    // A vanished other side rules out every kind of listener, even StoneImpact, which looks at no
    // flags.
    if (!other || !other->isLive()) return false;
    switch (who) {
    case Listener::Ordinary:
        return collides(self) && collides(*other);
    case Listener::Protected: {
        if (!collides(self)) return false;
        const std::string& kind = other->name;
        // For any other kind the contact counts even while that side's flag is off.
        bool asksOther = kind == "boot" || kind == "luoi" || kind == "stone";
        return !asksOther || collides(*other);
    }
    case Listener::FallingStone:
        return collides(self);
    case Listener::StoneImpact:
        return true;
    }
    return false;
}

// ---- Collision filters ----------------------------------------------------------------------------

void load() {
    auto& m = module();
    // Clearing first lets load() run again without adding to the earlier entries.
    m.filter2.clear();
    libPhysics::addCategoryBits(m.filter2, "bird", 2);
    libPhysics::addCategoryBits(m.filter2, "egg", 4);
    libPhysics::addMaskBits(m.filter2, "bird", {"egg"});
    libPhysics::addMaskBits(m.filter2, "egg", {"bird"});
    m.loaded = true;
}

bool loaded() {
    return module().loaded;
}

const libPhysics::FilterMap& filter2() {
    return module().filter2;
}

// ---- Sounds ---------------------------------------------------------------------------------------

void playObjectSound(GameObject& obj, const std::optional<std::string>& name, bool loop,
                     std::optional<int> channel, bool exclusive) {
    if (!name || !obj.volume) return;
    const auto& sounds = game::global().audio;
    auto it = sounds.find(*name);
    if (it == sounds.end() || !it->second) return;
    // A silent one-shot is dropped, as it would be over before a volume change could matter. A
    // silent loop goes on and can become audible later.
    if (*obj.volume <= 0 && !loop) return;
    // Held weakly, because the sound may outlast its object; gameObject() then yields null and the
    // completion does nothing.
    std::weak_ptr<engine::DisplayObject> weak = obj.view().shared_from_this();
    libAudio::PlayOptions options{.channel = channel, .loops = loop ? -1 : 0};
    options.onComplete = [weak](const engine::AudioCompletion& done) {
        auto* self = gameObject(weak.lock().get());
        // Only the play that is still the object's: an older sound ending must not make the object
        // forget the channel of the one it plays now (a loop would then never be stopped).
        if (self && done.completed && self->channel == done.channel) self->channel.reset();
    };
    obj.channel = Function::playSound(it->second, options, exclusive);
    obj.channelPrev = channel ? channel : obj.channel;
    // The volume can be set only now, since the channel is not known until the sound has been
    // started.
    if (obj.channel) libAudio::setVolume(*obj.channel, *obj.volume);
}

void loadSounds(const std::vector<std::string>& names) {
    auto& g = game::global();
    for (const auto& name : names) {
        // Tests for the key, not the handle, so a file that failed to load is not tried again,
        // unlike in soundName() of the levels.
        if (g.audio.count(name)) continue;
        g.audio[name] = rt().service<engine::Audio>().loadSound("audio/" + g.folder_audio + "/effect/" +
                                                                name + g.ext_audio);
    }
}

// ---- Sprites --------------------------------------------------------------------------------------

SpritePtr newSprite(std::vector<engine::SpriteSequence> sequences) {
    auto sprite = std::make_shared<ObjectSprite>(std::move(sequences));
    rt().registerSprite(sprite);
    // The sprite owns this listener, so a strong pointer in it would keep the sprite alive for
    // ever.
    std::weak_ptr<ObjectSprite> weak = sprite;
    sprite->addEventListener("sprite", [weak](engine::Event& e) {
        auto self = weak.lock();
        // The name check ignores the end of a sequence other than the one the completion was given
        // for.
        if (!self || e.phase != "ended" || !self->whenEnded_ || self->sequence() != self->endedFor_)
            return false;
        // The completion is taken out and cleared before it is called, because it may call
        // setSequence() and store a new one. Clearing afterwards would wipe that out.
        auto done = std::move(self->whenEnded_);
        self->whenEnded_ = nullptr;
        done(e);
        return false;
    });
    return sprite;
}

void setSequence(ObjectSprite& sprite, const std::string& name,
                 std::function<void(engine::Event&)> onComplete) {
    // Stored before the sequence is switched, so an event raised while switching or starting never
    // meets the old completion.
    sprite.whenEnded_ = std::move(onComplete);
    sprite.endedFor_ = name;
    sprite.setSequence(name);
    sprite.play();
}

// ---- Effect sheets --------------------------------------------------------------------------------

engine::SheetPtr newHairSheet() {
    return gridSheet(kHairSheet);
}

engine::SheetPtr newBloodSheet() {
    return gridSheet(kBloodSheet);
}

SpritePtr newDizzySprite() {
    auto sprite = newSprite({frames("dizzy", gridSheet(kDizzySheet), 1, 20, 700, 0)});
    setSequence(*sprite, "dizzy");
    return sprite;
}

engine::SpriteSequence hairSequence(const engine::SheetPtr& sheet, const std::string& name) {
    // One loop, so the sequence ends and a completion can follow; the looping blood and dizzy
    // sequences never reach theirs.
    return frames(name, sheet, 1, 15, 600, 1);
}

std::vector<engine::SpriteSequence> bloodSequences(const engine::SheetPtr& sheet) {
    return {frames("red", sheet, 10, 18, 400, 0), frames("green", sheet, 1, 9, 400, 0)};
}

// ---- Building from a catalogue record ------------------------------------------------------------

Placement placementOf(const nlohmann::json& layout) {
    Placement p;
    // Anything but an object gives the defaults: at 0,0, unrotated, unflipped. Width and height
    // stay absent instead of 0, so that shownSize() can fall back to the record.
    if (!layout.is_object()) return p;
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = layout.find(key);
        return it != layout.end() && it->is_number() ? std::optional<double>(it->get<double>())
                                                     : std::nullopt;
    };
    p.x = number("x").value_or(0);
    p.y = number("y").value_or(0);
    p.width = number("width");
    p.height = number("height");
    p.rotation = number("rotation").value_or(0);
    auto flip = layout.find("flip");
    if (flip != layout.end() && flip->is_string()) {
        if (*flip == "hoz") p.flipX = -1;
        if (*flip == "ver") p.flipY = -1;
    }
    return p;
}

// Each axis falls back on its own, so proportions are not kept: a layout width of 200 over a
// record of 100 x 50 shows 200 x 50.
DataObjects::Size shownSize(const Placement& p, const DataObjects::Record& record) {
    DataObjects::Size fallback = record.size.value_or(record.size_default.value_or(DataObjects::Size{}));
    return {p.width.value_or(fallback.width), p.height.value_or(fallback.height)};
}

// Shown at 200 x 50 from art of 100 x 100 with a "hoz" flip, the factors are -2 and 0.5. Without
// an art size the shown size stands in for it, which gives 1, and a zero art size also gives 1
// instead of a division by zero.
std::pair<double, double> bodyScale(const Placement& p, const DataObjects::Record& record) {
    auto shown = shownSize(p, record);
    auto art = record.size_default.value_or(shown);
    double sx = art.width > 0 ? shown.width / art.width : 1,
           sy = art.height > 0 ? shown.height / art.height : 1;
    return {sx * p.flipX, sy * p.flipY};
}

libPhysics::BodyShape bodyShape(const DataObjects::PhysicsData& data) {
    if (const auto* name = std::get_if<std::string>(&data)) return *name;
    const auto* table = std::get_if<DataObjects::BodyTable>(&data);
    if (!table) return std::monostate{};
    libPhysics::Fixture f;
    // A box takes precedence over a radius. A table with neither leaves the fixture at its
    // defaults.
    if (table->box) {
        f.box = engine::physics::BoxShape{.halfWidth = table->box->halfWidth,
                                          .halfHeight = table->box->halfHeight,
                                          .x = table->box->x,
                                          .y = table->box->y};
    } else if (table->radius) {
        f.radius = *table->radius;
    }
    return f;
}

// The shape is passed on in art pixels and unscaled; sx and sy travel beside it, so callers must
// not scale the data beforehand.
void addRecordBody(const engine::ObjectPtr& object, engine::physics::BodyType type,
                   const DataObjects::PhysicsData& data, double sx, double sy,
                   const outlines::OutlineSet* set) {
    libPhysics::addBody(object, type, bodyShape(data), sx, sy, set);
}

} // namespace Objects
