// The menu's live world: the layered backdrop of "data.menu", the hero and four predators wandering
// behind the terrain, the camera that keeps the hero in view and the sky that changes colour.
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/global.h"
#include "scripts/menu.h"

namespace game {
namespace {

using nlohmann::json;

constexpr const char* kBackdropFile = "data/menu.json";
// Keys of the animals' records. buildWorld leaves out one whose record or sheet cannot be had and
// still builds the rest.
constexpr const char* kPredators[] = {"hawk", "bat", "cat", "snake"};
// At this speed a way of 600 px takes 600 / 0.15 = 4000 ms.
constexpr double kHeroSpeed = 0.15; // px per ms

// Gives the fallback both for a missing key and for a value of another type, so a width written as
// "90" in quotes counts as absent.
double number(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// The backdrop, read afresh for each visit; an empty record (and one log line) when it is missing
// or does not parse, so the panels stand over a plain sky.
json readBackdrop() {
    auto text = rt().service<engine::Files>().readText(kBackdropFile, engine::Folder::Resource);
    std::optional<json> j;
    if (text) j = engine::decodeJson(*text);
    // A file that holds valid JSON but no object, an array for instance, is treated like one that
    // does not parse.
    if (!j || !j->is_object()) {
        engine::log("menu: " + std::string(kBackdropFile) + (text ? " does not parse" : " is missing") +
                    "; the menu shows a plain sky");
        // buildWorld recognises this case by backdrop.empty(), so the record must stay without any
        // key.
        return json::object();
    }
    return *j;
}

// Both ends can be drawn. The bounds are swapped when needed because the distribution requires a
// <= b: in a world 150 wide the callers pass 100 and 50, and the result lies between 50 and 100.
int randomInt(int a, int b) {
    if (b < a) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(rt().random());
}

// A terrain or decoration picture of a layout record, or null when the record lacks its numbers.
std::shared_ptr<engine::Image> picture(const json& rec, const std::string& path) {
    if (!rec.is_object()) return nullptr;
    double w = number(rec, "width", 0), h = number(rec, "height", 0);
    // A picture needs a positive width and height; a missing x or y merely becomes 0.
    if (w <= 0 || h <= 0) return nullptr;
    auto img = std::make_shared<engine::Image>(path, w, h);
    img->x = number(rec, "x", 0), img->y = number(rec, "y", 0);
    return img;
}

// Anything without a text under "name" gives an empty name, so callers can build a path without
// checking the record first.
std::string recordName(const json& rec) {
    auto it = rec.is_object() ? rec.find("name") : rec.end();
    return it != rec.end() && it->is_string() ? it->get<std::string>() : "";
}

} // namespace

// The scale's sign is the wanted side times the side the picture faces by itself. With signDefault
// -1 and a target to the left, -1 * -1 = 1 and the picture stays unflipped; to the right it is
// mirrored. A target at the sprite's own x counts as right.
void MenuPredator::setDirection(double x) {
    if (!sprite) return;
    signDirection = x < sprite->x ? -1 : 1;
    sprite->xScale = dxScale * signDirection * signDefault;
}

// Things are inserted from back to front: sky or layers, then the world group, then the haze over
// both. Without a backdrop there are no animals and no terrain, and the later steps cope with
// that: cameraStep returns at once and skyStep has no layer to colour.
void MenuScene::buildWorld() {
    auto& sc = screen();
    backdrop = readBackdrop();
    W = number(backdrop, "width", sc.W);
    H = number(backdrop, "height", sc.H);
    bool plain = backdrop.empty();
    if (plain) {
        // Thirty pixels larger than the screen, so it reaches 15 beyond each edge.
        auto sky = std::make_shared<engine::Rect>(sc.W + 30, sc.H + 30);
        sky->x = sc.CX, sky->y = sc.CY;
        auto c = *libFunction::hex2rgb("00b4e8");
        sky->setFillColor(c.r, c.g, c.b);
        view()->insert(sky);
    } else {
        groupParallaxs = UI_Game::newParallaxs(view(), backdrop, 1, 1, true);
    }
    // The sky cycle: one step now, then one every 9 s for as long as the menu lives.
    skyStep();
    // The interval is one second longer than the colour tween, so a fade is over before the next
    // one begins.
    global().timer.add(rt().timers().performWithDelay(
        scope(), kSkyStepMs + 1000, [this] { skyStep(); }, 0));

    groupGameView = std::make_shared<engine::Group>();
    view()->insert(groupGameView);
    groupPhysics = std::make_shared<engine::Group>();
    groupGameView->insert(groupPhysics);
    if (!plain) {
        bird = Objects::newBird(groupPhysics, json("male"), true);
        bird->start();
        // Halfway across the world and a third of a screen height above its lower edge.
        bird->x = W * 0.5, bird->y = H - sc.H / 3;
        for (const char* name : kPredators) {
            const auto* rec = DataObjects::boot(name);
            if (!rec) continue;
            auto sheet = DataObjects::bootSheet(name, *rec);
            if (!sheet) continue;
            MenuPredator p;
            p.sprite = Objects::newSprite(DataObjects::spriteSequences(*rec, sheet));
            // "size" is how large the animal appears and "size_default" how large its sprite is
            // laid out, each standing in for the other when missing. With 120 and 200 for the
            // widths the sprite is 200 wide and dxScale is 0.6.
            auto size = rec->size.value_or(rec->size_default.value_or(DataObjects::Size{}));
            auto def = rec->size_default.value_or(size);
            p.sprite->setWidth(def.width), p.sprite->setHeight(def.height);
            p.type = rec->type.value_or(0);
            // Animals of these two types roam in both directions through wanderFlying; the others
            // keep their height and walk.
            p.overhead =
                p.type == DataObjects::typeAnimal("Zuve") || p.type == DataObjects::typeAnimal("Spider");
            // Shape records hold half extents, hence the doubling. Without a shape the appearing
            // size serves instead.
            if (rec->shape) {
                p.widthShape = rec->shape->halfWidth * 2, p.heightShape = rec->shape->halfHeight * 2;
                p.xShape = rec->shape->x, p.yShape = rec->shape->y;
            } else {
                p.widthShape = size.width, p.heightShape = size.height;
            }
            p.dxScale = def.width > 0 ? size.width / def.width : 1;
            p.dyScale = def.height > 0 ? size.height / def.height : 1;
            p.signDefault = rec->signDirectionDefault.value_or(1);
            p.signDirection = p.signDefault;
            // Turns the record's speed into px per ms: the fallback of 15 gives 0.15, the hero's
            // own speed.
            p.velocity = rec->speed.value_or(15) / 100;
            p.sprite->xScale = p.dxScale * p.signDirection * p.signDefault;
            p.sprite->yScale = p.dyScale;
            Objects::setSequence(*p.sprite, "move");
            p.sprite->x = randomInt(100, static_cast<int>(W) - 100);
            // Sets a walker so that its shape ends 80 px above the world's lower edge. With H
            // 1000, a shape 100 high and yShape 10, y is 860: the shape's centre is at 870 and its
            // lower edge at 920.
            p.sprite->y = p.overhead ? randomInt(200, static_cast<int>(H) - 150)
                                     : H - 80 - p.heightShape * 0.5 - p.yShape;
            groupPhysics->insert(p.sprite);
            boots.push_back(std::move(p));
        }
        // Terrain in front of the animals: ground, then level 3's pieces, then the obstructions.
        auto list = [&](const char* key) {
            // A missing key or a value that is no array gives an empty list, so the loops below
            // simply do nothing.
            auto it = backdrop.find(key);
            return it != backdrop.end() && it->is_array() ? *it : json::array();
        };
        for (const auto& rec : list("ground"))
            if (auto img = picture(rec, "images/background/" + recordName(rec) + ".png"))
                objects.push_back(img);
        for (const auto& rec : list("maps"))
            if (auto img = picture(rec, "images/maps/3/" + recordName(rec) + ".png")) objects.push_back(img);
        for (const auto& rec : list("obstructions"))
            if (auto img = picture(rec, DataObjects::obstructionPicture(recordName(rec))))
                objects.push_back(img);
        for (const auto& o : objects)
            groupGameView->insert(o);
    }
    auto haze = std::make_shared<engine::Rect>(sc.W, sc.H);
    haze->x = sc.CX, haze->y = sc.CY;
    auto c = *libFunction::hex2rgb("00b4e8");
    haze->setFillColor(c.r, c.g, c.b, 0.1);
    view()->insert(haze);

    // The world centred across, the layers following, then one camera step.
    prevX = groupGameView->x, prevY = groupGameView->y;
    // Centres the world: a screen 1280 wide and a world of 2560 give x = -640. The layers are told
    // old minus new, here 640, the same sign cameraStep uses.
    groupGameView->x = -W * 0.5 + sc.W * 0.5;
    for (auto& [n, layer] : groupParallaxs)
        layer->move(prevX - groupGameView->x, prevY - groupGameView->y);
    cameraStep();
}

void MenuScene::skyStep() {
    // Runs from 1 to 10 and round again: 10 % 10 + 1 is 1. The colour table counts from 0, hence
    // the minus one below.
    skyIndex = skyIndex % 10 + 1;
    auto c = *libFunction::hex2rgb(kSkyColours[skyIndex - 1]);
    // Colour only: each fill keeps its own alpha, so the hazes stay half-transparent.
    for (auto& [n, layer] : groupParallaxs) {
        // Only the layers with odd numbers take the sky's colour.
        if (n % 2 == 0) continue;
        for (const auto& child : layer->children())
            rt().tweens().to(
                scope(), child,
                {.to = {{engine::Prop::FillR, c.r}, {engine::Prop::FillG, c.g}, {engine::Prop::FillB, c.b}},
                 .time = kSkyStepMs,
                 .tag = "tran1"});
    }
}

// Keeps the hero at least 350 px from the sides and 250 px from top and bottom, as far as the
// world's edges allow, then passes the shift on to the layers.
void MenuScene::cameraStep() {
    if (!groupGameView || !bird) return;
    auto& sc = screen();
    auto& world = *groupGameView;
    prevX = world.x, prevY = world.y;
    // The hero's place on screen: its place in the world, scaled, plus the world's own offset. On
    // a screen 1280 wide with OX 0 the right limit is 930, so a hero at 1000 moves the world 70 to
    // the left.
    double bx = world.x + bird->x * world.xScale, by = world.y + bird->y * world.yScale;
    if (bx > sc.OX + sc.W - 350)
        world.x -= bx - (sc.OX + sc.W - 350);
    else if (bx < sc.OX + 350)
        world.x += (sc.OX + 350) - bx;
    // The world's edges stay 15 px outside the screen. std::clamp needs its lower bound not above
    // the upper one, which the min ensures: for a screen of 1280 and a world of 1300 the bounds
    // would be -5 and -15, and both become -15.
    world.x = std::clamp(world.x, std::min(sc.OX + (sc.W - W) + 15, sc.OX - 15), sc.OX - 15);
    if (by > sc.OY + sc.H - 250)
        world.y -= by - (sc.OY + sc.H - 250);
    else if (by < sc.OY + 250)
        world.y += (sc.OY + 250) - by;
    world.y = std::clamp(world.y, std::min(sc.OY + (sc.H - H) + 15, sc.OY - 15), sc.OY - 15);
    double mx = prevX - world.x, my = prevY - world.y;
    if (mx == 0 && my == 0) return;
    for (auto& [n, layer] : groupParallaxs)
        layer->move(mx, my);
}

// One leg of an endless walk: pick a point, turn to it, fly there, and let the tween's end start
// the next leg. The time is distance over speed, so legs of any length go equally fast; at least 1
// ms is kept for a target that is already reached.
void MenuScene::wanderFlying(const engine::ObjectPtr& obj, double speed, std::function<void(double)> face) {
    if (!obj || speed <= 0) return;
    double tx = randomInt(100, static_cast<int>(W) - 100), ty = randomInt(200, static_cast<int>(H) - 150);
    face(tx);
    double d = std::hypot(tx - obj->x, ty - obj->y);
    // Held weakly, so the waiting callback does not keep the object alive, and the walk ends if it
    // is gone.
    std::weak_ptr<engine::DisplayObject> weak = obj;
    rt().tweens().to(scope(), obj,
                     {.to = {{engine::Prop::X, tx}, {engine::Prop::Y, ty}},
                      .time = std::max(1.0, d / speed),
                      .tag = "tran1",
                      .onComplete = [this, weak, speed, face](engine::DisplayObject&) {
                          if (auto o = weak.lock()) wanderFlying(o, speed, face);
                      }});
}

// The same endless walk along x only. p must be an element of boots, since its index is worked out
// from its address.
void MenuScene::wanderGround(MenuPredator& p) {
    if (!p.sprite || p.velocity <= 0) return;
    double tx = randomInt(100, static_cast<int>(W) - 100);
    p.setDirection(tx);
    // The callback keeps the index, not the reference, because a reference would dangle if the
    // vector moved its elements.
    size_t i = static_cast<size_t>(&p - boots.data());
    rt().tweens().to(scope(), p.sprite,
                     {.to = {{engine::Prop::X, tx}},
                      .time = std::max(1.0, std::abs(tx - p.sprite->x) / p.velocity),
                      .tag = "tran1",
                      .onComplete = [this, i](engine::DisplayObject&) {
                          if (i < boots.size()) wanderGround(boots[i]);
                      }});
}

// To be called after buildWorld, when boots is complete. Over a plain sky there is no hero and no
// predator, and nothing starts.
void MenuScene::startWanders() {
    if (bird) {
        std::weak_ptr<Objects::FlightBird> weak = bird;
        wanderFlying(bird, kHeroSpeed, [weak](double x) {
            if (auto b = weak.lock()) b->setDirection(x);
        });
    }
    for (size_t i = 0; i < boots.size(); ++i) {
        if (!boots[i].overhead) {
            wanderGround(boots[i]);
            continue;
        }
        wanderFlying(boots[i].sprite, boots[i].velocity, [this, i](double x) { boots[i].setDirection(x); });
    }
}

} // namespace game
