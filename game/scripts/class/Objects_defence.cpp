// What the arena's objects share: small helpers, the predator seam and the falling stones.
#include "scripts/class/Objects_defence.h"

#include <random>

#include "engine/physics/physics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"

namespace Objects {

using engine::Prop;

int wholeBetween(int lo, int hi) {
    return std::uniform_int_distribution<int>(std::min(lo, hi), std::max(lo, hi))(rt().random());
}

std::optional<int> playEffect(const std::string& name, std::optional<int> channel, bool exclusive) {
    const auto& sounds = game::global().audio;
    auto it = sounds.find(name);
    if (it == sounds.end() || !it->second) return std::nullopt;
    if (!channel) return Function::playSound(it->second);
    return Function::playSound(it->second, libAudio::PlayOptions{.channel = channel}, exclusive);
}

engine::physics::World& physicsWorld() {
    return rt().service<engine::physics::World>();
}

// ---- Falling stones ----------------------------------------------------------------------------------

FallingStonePtr newFallingStone(const engine::GroupPtr& layer, const levelData::Stone& setting, double x,
                                double y, double arenaHeight) {
    DataObjects::ObstructionRecord record;
    if (const auto* r = DataObjects::obstruction(setting.name)) record = *r;
    DataObjects::Size size = record.size.value_or(record.size_default.value_or(DataObjects::Size{100, 100}));
    DataObjects::Size art = record.size_default.value_or(size);
    std::string picture = record.img ? *record.img : DataObjects::obstructionPicture(setting.name);
    // The picture is the record's size at the setting's scale, and the body covers that picture.
    auto s = std::make_shared<FallingStone>(picture, size.width * setting.scale, size.height * setting.scale);
    s->record = record;
    s->stoneScale = setting.scale;
    s->name = "stone";
    s->isCollide = true;
    s->x = x, s->y = y;
    layer->insert(s);
    double sx = art.width > 0 ? size.width / art.width * setting.scale : setting.scale;
    double sy = art.height > 0 ? size.height / art.height * setting.scale : setting.scale;
    if (std::holds_alternative<std::monostate>(record.physicsData)) {
        libPhysics::Fixture f;
        f.box = engine::physics::BoxShape{.halfWidth = s->width() / 2, .halfHeight = s->height() / 2};
        physicsWorld().addBody(s, engine::physics::BodyType::Dynamic, {f});
        s->removeBelow = arenaHeight + 200;
    } else {
        addRecordBody(s, engine::physics::BodyType::Dynamic, record.physicsData, sx, sy);
    }
    if (auto body = engine::physics::World::bodyOf(*s)) {
        body->setGravityScale(0.5);
        body->setSensor(true);
        if (setting.name == "stone_6") body->setAngularVelocity(40);
    }
    std::weak_ptr<FallingStone> weak = s;
    s->addEventListener("collision", [weak](engine::Event& e) {
        auto self = weak.lock();
        if (!self || !self->isCollide) return false;
        auto other = e.other.lock();
        if (!other || !other->isLive()) return false;
        auto body = engine::physics::World::bodyOf(*self);
        if (e.phase == "began") {
            if (other->name == "wall" && other->fields.getNumber("index") == 2)
                self->broken();
            else if ((other->name == "egg" || other->name == "ground") && body)
                body->setSensor(true);
        } else if (e.phase == "ended" && other->name == "egg" && body) {
            body->setSensor(false);
        }
        return false;
    });
    if (s->removeBelow > 0) {
        game::eachframe().add(s->scope(), [weak] {
            auto self = weak.lock();
            if (self && self->isLive() && self->y > self->removeBelow) self->removeSelf();
        });
    }
    return s;
}

void FallingStone::broken() {
    if (!isCollide) return;
    isCollide = false;
    if (record.audioName.size() > 1) playEffect(record.audioName[1]);
    auto self = std::static_pointer_cast<FallingStone>(shared_from_this());
    // A still moment, then the stone stops where it broke.
    rt().tweens().to(
        self,
        {.to = {}, .time = 100, .tag = "tran1", .onComplete = [](engine::DisplayObject& o) {
             auto& s = static_cast<FallingStone&>(o);
             if (auto body = engine::physics::World::bodyOf(s)) {
                 body->setLinearVelocity(0, 0);
                 body->setGravityScale(0);
                 body->setAngularVelocity(0);
             }
             if (s.record.nameObj == "stone_6" || s.record.nameObj.empty()) {
                 auto parent = s.parent();
                 auto piece =
                     std::make_shared<engine::Image>("images/stone_6_broken.png", s.width(), s.height());
                 piece->x = s.x, piece->y = s.y, piece->rotation = s.rotation;
                 piece->xScale = piece->yScale = 0.35 / s.stoneScale;
                 if (parent) parent->insert(piece);
                 rt().tweens().to(piece, {.to = {{Prop::Alpha, 0}},
                                          .time = 400,
                                          .tag = "tran1",
                                          .onComplete = [](engine::DisplayObject& p) { p.removeSelf(); }});
                 s.removeSelf();
                 return;
             }
             auto parent = s.parent();
             auto size = s.record.size.value_or(DataObjects::Size{s.width(), s.height()});
             for (int side : {1, -1}) {
                 auto shard = std::make_shared<engine::Image>(side == 1 ? "images/stone_1_break_1.png"
                                                                        : "images/stone_1_break_2.png",
                                                              size.width * 0.4, size.height * 0.4);
                 shard->x = s.x, shard->y = s.y;
                 if (parent) parent->insert(shard);
                 rt().tweens().to(shard, {.to = {{Prop::Alpha, 0},
                                                 {Prop::Y, s.y + 50},
                                                 {Prop::X, s.x + 50 * side},
                                                 {Prop::Rotation, 40.0 * side}},
                                          .time = double(wholeBetween(400, 600)),
                                          .tag = "tran1",
                                          .onComplete = [](engine::DisplayObject& p) { p.removeSelf(); }});
             }
             s.removeSelf();
         }});
}

} // namespace Objects
