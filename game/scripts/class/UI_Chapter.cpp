// The cut-scene toolkit's pictures, layers and shots.
#include "scripts/class/UI_Chapter.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/easing.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"

namespace UI_Chapter {
using namespace engine;
using game::screen;

namespace {

constexpr const char* kTag = "tran1";

BlendMode blendOf(const std::string& name) {
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    if (name == "add") return BlendMode::Add;
    return BlendMode::Normal;
}
double signX(Flip f) {
    return f == Flip::Hoz ? -1 : 1;
}
double signY(Flip f) {
    return f == Flip::Ver ? -1 : 1;
}

// Overwrites whatever tag the options carry and runs the tween in the object's own scope, so every
// animation begun in this file goes through here to get the shared tag.
TweenPtr tween(const ObjectPtr& obj, TweenOptions opt) {
    opt.tag = kTag;
    return rt().tweens().to(obj->scope(), obj, std::move(opt));
}

ChapterImagePtr newImage(const LayoutRecord& r, const std::string& extension) {
    return std::make_shared<ChapterImage>("images/chapter/" + r.picture() + extension, r.width, r.height);
}

// The loops of one component, started at once and forever.
void playComponent(const ChapterImagePtr& c) {
    const LayoutRecord& d = *c->data;
    if (d.rotate)
        tween(c, {.to = {{Prop::Rotation, *d.rotate}},
                  .time = d.time.value_or(1500),
                  .iterations = 0,
                  .easing = easing::continuousLoop});
    // The record gives only a magnitude; multiplying by the rest scale keeps the flip. A piece
    // flipped "hoz" with xScale 1.2 goes to -1.2, not through zero to 1.2. An axis without a value
    // stays at its present scale.
    if (d.xScale || d.yScale)
        tween(c, {.to = {{Prop::XScale, d.xScale ? std::abs(*d.xScale) * c->dxScale : c->xScale},
                         {Prop::YScale, d.yScale ? std::abs(*d.yScale) * c->dyScale : c->yScale}},
                  .time = d.time.value_or(900),
                  .iterations = 0,
                  .easing = easing::continuousLoop});
    if (d.xTran || d.yTran) {
        // Measured inside the picture's group, from the record's centre, not from the rest place.
        Easing e = d.easing.empty() ? easing::continuousLoop : easingByName(d.easing);
        // These are absolute places inside the group, unlike the record's own tween in
        // ChapterPicture::play, which adds xTran and yTran to the present position. An axis or
        // alpha the record leaves out is held at its present value.
        tween(c, {.to = {{Prop::X, d.xTran.value_or(c->x)},
                         {Prop::Y, d.yTran.value_or(c->y)},
                         {Prop::Alpha, d.alpha.value_or(c->alpha)}},
                  .time = d.time.value_or(1000),
                  .iterations = 0,
                  .easing = e});
    }
}

} // namespace

// The picture and its pieces keep raw pointers to the record and its component records, so the
// layout that holds them must outlive the picture and its lists must not be resized; a Shot keeps
// its layout for this.
PicturePtr newObject(const GroupPtr& parent, const LayoutRecord& r, const std::string& extension) {
    auto p = std::make_shared<ChapterPicture>();
    p->data = &r;
    p->dx = r.x, p->dy = r.y;
    p->dxScale = signX(r.flip), p->dyScale = signY(r.flip);
    p->x = p->dx, p->y = p->dy;
    p->xScale = p->dxScale, p->yScale = p->dyScale;
    p->rotation = r.rotation;
    if (parent) parent->insert(p);
    if (r.hasComponents) {
        for (const LayoutRecord& cr : r.components) {
            auto c = newImage(cr, extension);
            double ax = cr.anchorX.value_or(0.5), ay = cr.anchorY.value_or(0.5);
            c->anchorX = ax, c->anchorY = ay;
            // Centred where the canvas puts it, whatever its pivot.
            c->dx = (cr.x - r.x) * p->dxScale + cr.width * (ax - 0.5);
            // The offset from the record's centre is negated under a flip, because the mirrored
            // group negates it again. The second term moves the pivot without moving the picture:
            // record y 100, component y 130, height 40 and anchorY 1 give 30 + 20 = 50, the lower
            // edge of a piece still centred at 30.
            c->dy = (cr.y - r.y) * p->dyScale + cr.height * (ay - 0.5);
            c->dxScale = signX(cr.flip), c->dyScale = signY(cr.flip);
            c->x = c->dx, c->y = c->dy;
            c->xScale = c->dxScale, c->yScale = c->dyScale;
            c->rotation = cr.rotation;
            c->blendMode = blendOf(cr.blendMode);
            c->data = &cr;
            p->insert(c);
            p->components.push_back(c);
        }
    } else {
        // The single picture keeps a null data pointer, so play() starts no component loop for it;
        // the record's tween moves the whole group instead, which would otherwise be animated
        // twice.
        auto c = newImage(r, extension);
        c->blendMode = blendOf(r.blendMode);
        p->insert(c);
        p->components.push_back(c);
    }
    return p;
}

// The delay applies to the record's own tween alone; the component loops begin at once.
void ChapterPicture::play(double delay) {
    for (const auto& c : components)
        if (c->data) playComponent(c);
    if (!data || !data->hasOwnTween()) return;
    const LayoutRecord& d = *data;
    // Targets are worked out from the pose at the time of the call: at x 300 an xTran of -50 gives
    // 250. Unless the record's type is "to", the from flag makes these values the starting pose
    // and the present pose the end. Scales keep the sign of the flip, as in playComponent.
    TweenOptions opt{
        .to = {{Prop::X, x + d.xTran.value_or(0)},
               {Prop::Y, y + d.yTran.value_or(0)},
               {Prop::XScale, std::abs(d.xScale.value_or(xScale)) * dxScale},
               {Prop::YScale, std::abs(d.yScale.value_or(yScale)) * dyScale},
               {Prop::Rotation, d.rotate.value_or(rotation)},
               {Prop::Alpha, d.alpha.value_or(alpha)}},
        .time = d.time.value_or(1000),
        .delay = delay,
        .iterations = d.loops,
        .easing = d.loops != 1 ? easing::continuousLoop : easing::linear,
        .from = !d.typeTo,
    };
    auto self = std::static_pointer_cast<ChapterPicture>(shared_from_this());
    tween(self, std::move(opt));
}

// ---- Layers ---------------------------------------------------------------------------------------

LayerSetPtr newBackroundParallax(const GroupPtr& group, const LayoutPtr& layout, int copies) {
    if (!group || !layout) return nullptr;
    auto set = std::make_shared<BackgroundLayerSet>();
    set->group = group;
    for (const auto& r : layout->background)
        if (r.usable) set->backgrounds.push_back(newObject(group, r, ".jpg"));
    double W = screen().W;
    copies = std::max(1, copies);
    // Layers go in from 4 down to 1, so that layer 1 is inserted last and lies over the others.
    for (int n = 4; n >= 1; --n) {
        const auto& layer = layout->parallax[size_t(n)];
        if (!layer) continue;
        auto g = std::make_shared<Group>();
        group->insert(g);
        set->groupParallax[n] = g;
        for (const auto& r : layer->items) {
            if (!r.usable) continue;
            for (int i = 1; i <= copies; ++i) {
                auto item = newObject(g, r);
                double shown = item->width() * std::abs(item->xScale);
                // Copies are spaced by the larger of the shown width and the screen width, each
                // one further left. With a screen 1280 wide, an item 400 wide gets its second copy
                // 1280 to the left, and one 2000 wide gets it 2000 to the left.
                double w = shown > W ? shown : W;
                item->dx = r.x - w * (i - 1);
                item->x = item->dx;
                item->idPara = n;
                // The item's own speed wins whenever it is present, even when it is 0; the layer's
                // speed only fills a gap.
                item->speed = r.speed ? r.speed : layer->speed;
                set->parallaxs.push_back(item);
            }
        }
    }
    return set;
}

// A call while already running only swaps the list of layers. Adding a second hook would move
// every item twice per frame.
void BackgroundLayerSet::start(const std::vector<int>& layers) {
    allowed_ = layers;
    if (started_) return;
    started_ = true;
    rt().addFrameHook(scope_, FrameStage::EnterFrame, [this] { step(); });
}

// Clearing the flag lets a later start() add the hook again; the hook captures a bare this, so it
// must not outlast the set.
void BackgroundLayerSet::stop() {
    started_ = false;
    scope_.end();
}

void BackgroundLayerSet::toFront() {
    if (auto it = groupParallax.find(1); it != groupParallax.end()) it->second->toFront();
}

void BackgroundLayerSet::step() {
    double W = screen().W;
    for (const auto& item : parallaxs) {
        if (!item->speed || !item->isLive()) continue;
        if (!allowed_.empty() && std::find(allowed_.begin(), allowed_.end(), item->idPara) == allowed_.end())
            continue;
        item->x += *item->speed;
        // Half the shown width, so that the item leaves and enters fully out of sight. For a width
        // of 400 on a screen of 1280 the limit is 1480, and an item at 1485 comes back at -195.
        double half = item->width() * std::abs(item->xScale) / 2;
        // Past the right edge it comes in again at the left, keeping what it moved past the edge so
        // that copies laid edge to edge stay edge to edge.
        if (item->x >= W + half) item->x = -half + (item->x - (W + half));
    }
}

// ---- Shots ----------------------------------------------------------------------------------------

namespace {
// Everything starts at alpha 0 and is shown later by name. When two records share a name, the
// earlier picture stays in the group but can no longer be reached through the table.
void buildObjects(const GroupPtr& g, const std::vector<LayoutRecord>& list,
                  std::map<std::string, PicturePtr>& byName) {
    for (const auto& r : list) {
        if (!r.usable) continue;
        auto p = newObject(g, r);
        p->alpha = 0;
        byName[r.name] = p; // a later record of the same name takes the name
    }
}
} // namespace

// The order of insertion is the drawing order: backgrounds and layers, object2, birds, layer 1,
// object1. Without a layout the shot comes back hidden and empty, with its parallax and groups
// null, so callers must check those before use.
ShotPtr newGroupScene(const GroupPtr& view, const LayoutPtr& layout, int copies) {
    auto shot = std::make_shared<Shot>();
    if (view) view->insert(shot);
    shot->isVisible = false;
    shot->layout = layout;
    if (!layout) return shot;
    shot->parallax = newBackroundParallax(shot, layout, copies);
    shot->groupOtherObj2 = std::make_shared<Group>();
    shot->insert(shot->groupOtherObj2);
    buildObjects(shot->groupOtherObj2, layout->object2, shot->otherObj2);
    shot->groupBird = std::make_shared<Group>();
    shot->insert(shot->groupBird);
    for (const auto& r : layout->birds) {
        if (!r.usable) {
            // The null holds the place, so that bird(3) is still the third record when the second
            // is unusable.
            shot->birds.push_back(nullptr);
            continue;
        }
        auto b = newObject(shot->groupBird, r);
        b->alpha = 0;
        shot->birds.push_back(b);
    }
    // Lifts layer 1 over the birds. This has to come before the object1 group is inserted, or
    // layer 1 would cover those objects too.
    shot->parallax->toFront();
    shot->groupOtherObj1 = std::make_shared<Group>();
    shot->insert(shot->groupOtherObj1);
    buildObjects(shot->groupOtherObj1, layout->object1, shot->otherObj1);
    return shot;
}

PicturePtr Shot::bird(int i) const {
    return i >= 1 && size_t(i) <= birds.size() ? birds[size_t(i) - 1] : nullptr;
}

PicturePtr Shot::object(int layer, const std::string& name) const {
    const auto* table = layer == 1 ? &otherObj1 : layer == 2 ? &otherObj2 : nullptr;
    if (!table) return nullptr;
    auto it = table->find(name);
    return it == table->end() ? nullptr : it->second;
}

void Shot::scale(double z, double cx, double cy, std::optional<double> duration, Action onComplete,
                 bool pulse) {
    // A point p of the shot is drawn at x + z * p, and this x keeps p = cx in place. For cx 640
    // and z 2, x is -640 and -640 + 2 * 640 is 640 again. It takes the unzoomed shot to sit at 0,
    // 0.
    double tx = cx * (1 - z), ty = cy * (1 - z);
    if (!duration) {
        xScale = yScale = z;
        x = tx, y = ty;
        return;
    }
    TweenOptions opt{.to = {{Prop::XScale, z}, {Prop::YScale, z}, {Prop::X, tx}, {Prop::Y, ty}},
                     .time = *duration};
    // A pulse repeats without end, so a completion passed along with it is not attached.
    if (pulse) {
        opt.iterations = 0;
        opt.easing = easing::continuousLoop;
    } else if (onComplete) {
        opt.onComplete = [onComplete](DisplayObject&) { onComplete(); };
    }
    tween(shared_from_this(), std::move(opt));
}

// No list and an empty list differ: no list shows and plays every bird, while an empty one hides
// them all. Numbers outside the range are ignored through bird().
void Shot::showBirds(const std::optional<std::vector<int>>& list) {
    if (!list) {
        for (const auto& b : birds)
            if (b) b->alpha = 1, b->play();
        return;
    }
    for (const auto& b : birds)
        if (b) b->alpha = 0;
    for (int i : *list)
        if (auto b = bird(i)) b->alpha = 1, b->play();
}

void Shot::setObjectsAlpha(std::optional<int> layer, double a) {
    if (layer && *layer != 1 && *layer != 2) return;
    for (auto* table : {&otherObj1, &otherObj2})
        if (!layer || (*layer == 1) == (table == &otherObj1))
            for (auto& [name, o] : *table)
                o->alpha = a;
}

void Shot::hideOtherObject(std::optional<int> layer) {
    setObjectsAlpha(layer, 0);
}

void Shot::showOtherObject(std::optional<int> layer, const Names& names, std::optional<double> time,
                           Action onComplete) {
    // Without names the whole layer, or both, is shown at once; time and onComplete play no part
    // here.
    if (std::holds_alternative<std::monostate>(names)) {
        setObjectsAlpha(layer, 1);
        return;
    }
    if (!layer || (*layer != 1 && *layer != 2)) return;
    // Does nothing for a name the layer lacks, and then done is not called either.
    auto showOne = [&](const std::string& name, Action done) {
        auto o = object(*layer, name);
        if (!o) return;
        if (time) {
            TweenOptions opt{.to = {{Prop::Alpha, 1}}, .time = *time};
            if (done) opt.onComplete = [done](DisplayObject&) { done(); };
            tween(o, std::move(opt));
        } else {
            o->alpha = 1;
            if (done) done();
        }
    };
    // A single name leaves the rest of the layer as it is, whereas a list first hides the layer
    // and so replaces what was shown.
    if (const auto* one = std::get_if<std::string>(&names)) {
        showOne(*one, onComplete);
        return;
    }
    const auto& list = std::get<std::vector<std::string>>(names);
    hideOtherObject(layer);
    // All names start together, and the completion is tied to the last one alone, so that it runs
    // once and not once per name.
    for (size_t i = 0; i < list.size(); ++i)
        showOne(list[i], i + 1 == list.size() ? onComplete : Action());
}

void moveSweat(const ChapterImagePtr& picture, double time, double distance) {
    if (!picture || !picture->isLive()) return;
    // Ends the tweens already on the picture, so that a repeated call replaces the loop and two of
    // them don't fight over y and alpha.
    rt().tweens().cancel(picture.get());
    // The callback holds the picture weakly: the loop must not keep it alive, and it ends once the
    // picture is gone or no longer live.
    std::weak_ptr<ChapterImage> weak = picture;
    tween(picture, {.to = {{Prop::Y, picture->dy + distance}, {Prop::Alpha, 0}},
                    .time = time,
                    .onComplete = [weak, time, distance](DisplayObject&) {
                        auto p = weak.lock();
                        if (!p) return;
                        // Back to the rest pose before the next round, because the new tween
                        // starts from the present y and alpha.
                        p->y = p->dy, p->alpha = 1;
                        moveSweat(p, time, distance);
                    }});
}

} // namespace UI_Chapter
