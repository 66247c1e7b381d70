/*
 * Places, hit-tests, rearranges and removes the objects of the display tree. Positions go from an
 * object's own units through each parent's local transform to content units, and hit tests take
 * the inverse way down. Groups hold the strong references while parent links are raw pointers, so
 * the code that relinks or removes an object must change both sides together and hold a reference
 * meanwhile. Removal detaches first, then kills the subtree from the children up.
 */
#include "engine/display/display.h"

#include <algorithm>

namespace engine {

// The leading # is optional. "#FF8000" gives 1, 128/255 (about 0.502) and 0; a wrong length or a
// non-hex digit gives white with the requested alpha.
Color Color::fromHex(std::string_view hex, double alpha) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6) return {1, 1, 1, alpha};
    auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    double out[3];
    for (int i = 0; i < 3; ++i) {
        int hi = nib(hex[2 * i]), lo = nib(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return {1, 1, 1, alpha};
        out[i] = (hi * 16 + lo) / 255.0;
    }
    return {out[0], out[1], out[2], alpha};
}

// For a width of 100, anchorX 0.5 spans -50 to 50 and anchorX 0 spans 0 to 100.
Bounds DisplayObject::localBounds() const {
    double w = width(), h = height();
    Bounds b;
    b.add(-anchorX * w, -anchorY * h);
    b.add((1 - anchorX) * w, (1 - anchorY) * h);
    return b;
}

// The rightmost factor acts first: origin shift, scale, rotation, then the move to x, y. Another
// order would make rotation or scale act on the position as well.
Transform DisplayObject::localTransform() const {
    Point o = originOffset();
    Transform t =
        Transform::translate(x, y) * Transform::rotateDegrees(rotation) * Transform::scale(xScale, yScale);
    return (o.x == 0 && o.y == 0) ? t : t * Transform::translate(o.x, o.y);
}

Transform DisplayObject::contentTransform() const {
    Transform t = localTransform();
    // Each ancestor multiplies on the left, so its transform acts after those of the levels below
    // it.
    for (const DisplayObject* p = parent_; p; p = p->parent_)
        t = p->localTransform() * t;
    return t;
}

Bounds DisplayObject::contentBounds() const {
    return contentTransform().map(localBounds());
}

Point DisplayObject::localToContent(double lx, double ly) const {
    return contentTransform().apply(lx, ly);
}

Point DisplayObject::contentToLocal(double cx, double cy) const {
    return contentTransform().inverse().apply(cx, cy);
}

bool DisplayObject::hitTest(double cx, double cy) const {
    Point p = contentToLocal(cx, cy);
    return hitTestLocal(p.x, p.y);
}

bool DisplayObject::hitTestLocal(double lx, double ly) const {
    return localBounds().contains(lx, ly);
}

Point DisplayObject::parentToLocal(double px, double py) const {
    return localTransform().inverse().apply(px, py);
}

bool DisplayObject::canReceiveTouches() const {
    if (!live_) return false;
    if (!isHitTestable && (!isVisible || alpha <= 0)) return false;
    for (const DisplayObject* p = parent_; p; p = p->parent_)
        if (!p->isVisible || p->alpha <= 0) return false;
    return true;
}

double DisplayObject::getProp(Prop p) const {
    switch (p) {
    case Prop::X:
        return x;
    case Prop::Y:
        return y;
    case Prop::XScale:
        return xScale;
    case Prop::YScale:
        return yScale;
    case Prop::Rotation:
        return rotation;
    case Prop::Alpha:
        return alpha;
    case Prop::Width:
        return width();
    case Prop::Height:
        return height();
    case Prop::FillR:
        return fill.r;
    case Prop::FillG:
        return fill.g;
    case Prop::FillB:
        return fill.b;
    case Prop::MaskX:
        return mask ? mask->x : 0;
    case Prop::MaskY:
        return mask ? mask->y : 0;
    }
    return 0;
}

void DisplayObject::setProp(Prop p, double v) {
    switch (p) {
    case Prop::X:
        x = v;
        break;
    case Prop::Y:
        y = v;
        break;
    case Prop::XScale:
        xScale = v;
        break;
    case Prop::YScale:
        yScale = v;
        break;
    case Prop::Rotation:
        rotation = v;
        break;
    case Prop::Alpha:
        // Limits values set through here, so a tween that overshoots to 1.2 gives 1. Writing the
        // alpha field directly skips this.
        alpha = std::clamp(v, 0.0, 1.0);
        break;
    case Prop::Width:
        // Reaches the virtual setter, which does nothing for kinds that do not override it, such
        // as lines, polygons and plain groups.
        setWidth(v);
        break;
    case Prop::Height:
        setHeight(v);
        break;
    case Prop::FillR:
        fill.r = v;
        break;
    case Prop::FillG:
        fill.g = v;
        break;
    case Prop::FillB:
        fill.b = v;
        break;
    case Prop::MaskX:
        if (mask) mask->x = v;
        break;
    case Prop::MaskY:
        if (mask) mask->y = v;
        break;
    }
}

void DisplayObject::toFront() {
    if (!live_ || !parent_) return;
    Group* p = parent_;
    // The parent's list may hold the only strong reference, so self keeps the object alive between
    // detach and reinsertion. Detach also clears parent_, hence the saved p. No finaliser runs, as
    // the object only changes place.
    ObjectPtr self = shared_from_this();
    p->detach(this);
    p->children_.push_back(self);
    parent_ = p;
}

void DisplayObject::toBack() {
    if (!live_ || !parent_) return;
    Group* p = parent_;
    ObjectPtr self = shared_from_this();
    p->detach(this);
    p->children_.insert(p->children_.begin(), self);
    parent_ = p;
}

ListenerId DisplayObject::addEventListener(const std::string& name, Listener fn) {
    if (!live_) return 0;
    return listeners_.add(name, std::move(fn));
}

ListenerId DisplayObject::addEventListener(Scope& owner, const std::string& name, Listener fn) {
    if (!live_) return 0;
    return listeners_.add(owner, name, std::move(fn));
}

bool DisplayObject::removeEventListener(const std::string& name, ListenerId id) {
    return listeners_.remove(name, id);
}

bool DisplayObject::dispatchEvent(Event& event) {
    if (!live_) return false;
    // A target that was never set counts as expired as well, while one already set by the caller
    // and still alive is kept.
    if (event.target.expired()) event.target = weak_from_this();
    return listeners_.dispatch(event, false);
}

void DisplayObject::removeSelf() {
    if (!live_) return;
    ObjectPtr keep = shared_from_this(); // stays alive until the finalisers have run
    if (parent_) parent_->detach(this);
    killTree();
}

void DisplayObject::killTree() {
    if (!live_) return;
    Event fin;
    fin.name = "finalize";
    fin.target = weak_from_this();
    // Finalisers run while live_ is still true, so calls they make on the object still work.
    // Clearing live_ next makes addEventListener refuse new entries before the table is emptied.
    listeners_.dispatch(fin, false);
    live_ = false;
    listeners_.clear();
    scope_.end();
    if (auto host = host_.lock()) host->objectRemoved(this);
}

void DisplayObject::spreadHost(const std::weak_ptr<DisplayHost>& host) {
    host_ = host;
}

void DisplayObject::adoptHost(const HostPtr& host) {
    // An expired host counts as none, so an object that outlived its runtime can be given a new
    // one.
    if (host_.expired()) spreadHost(host);
}

void Group::spreadHost(const std::weak_ptr<DisplayHost>& host) {
    DisplayObject::spreadHost(host);
    // A subtree that already has this host has it all the way down.
    for (auto& c : children_)
        if (!c->sameHost(host)) c->spreadHost(host);
}

void Group::killTree() {
    if (!live_) return;
    // Children first, so a finaliser of the group still sees its children dead but attached.
    std::vector<ObjectPtr> kids = children_;
    for (auto& c : kids)
        c->killTree();
    DisplayObject::killTree();
    // Handles elsewhere may outlive this group, so the raw parent pointers are cleared before the
    // list lets go.
    for (auto& c : children_)
        c->parent_ = nullptr;
    children_.clear();
}

void Group::insert(const ObjectPtr& child) {
    insert(children_.size(), child);
}

void Group::insert(size_t index, const ObjectPtr& child) {
    if (!live_ || !child || !child->live_ || child.get() == this) return;
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (p == child.get()) return; // would make a cycle
    // child may refer to an element of the old parent's own list, which detach erases; the copy
    // stays valid.
    ObjectPtr keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped after detaching, because a move within one group shortens the list: with three
    // children, moving the first to index 3 ends at index 2.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), keep);
    keep->parent_ = this;
    if (!host_.expired() && !keep->sameHost(host_)) keep->spreadHost(host_);
}

long Group::indexOf(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<long>(i);
    return -1;
}

// Only unlinks: nothing is finalised. The caller must hold a reference, since child is still
// written to after the erase may have dropped the list's one.
void Group::detach(DisplayObject* child) {
    long i = indexOf(child);
    if (i >= 0) children_.erase(children_.begin() + i);
    child->parent_ = nullptr;
}

void Group::remove(size_t index) {
    if (ObjectPtr c = at(index)) c->removeSelf();
}

void Group::remove(const ObjectPtr& child) {
    if (child && child->parent_ == this) child->removeSelf();
}

Bounds Group::childrenBounds() const {
    Bounds b;
    for (const auto& c : children_) {
        Bounds cb = c->localTransform().map(c->localBounds());
        // An empty child has no extent, so its coordinates must not stretch the box. Invisible
        // children do count.
        if (cb.empty) continue;
        b.add(cb.xMin, cb.yMin);
        b.add(cb.xMax, cb.yMax);
    }
    return b;
}

Bounds Group::localBounds() const {
    return childrenBounds();
}

Point Group::originOffset() const {
    // A Container also sets anchorChildren but is left out by its kind, because its clip box
    // already applies the anchors.
    if (!anchorChildren || kind_ != Kind::Group) return {0, 0};
    // Anchoring by content: the anchor point of the content box sits at the group's position.
    Bounds b = childrenBounds();
    if (b.empty) return {0, 0};
    // Content from x 10 to 110 with anchorX 0.5 gives -60, bringing its centre at 60 to the
    // group's origin.
    return {-(b.xMin + anchorX * b.width()), -(b.yMin + anchorY * b.height())};
}

bool Group::hitTestLocal(double lx, double ly) const {
    // The point is mapped into each child's units in turn. Visibility is not looked at here;
    // canReceiveTouches covers that.
    for (const auto& c : children_) {
        if (!c->isLive()) continue;
        Point p = c->parentToLocal(lx, ly);
        if (c->hitTestLocal(p.x, p.y)) return true;
    }
    return false;
}

Bounds Container::localBounds() const {
    return clipBounds();
}

Bounds Container::clipBounds() const {
    return {-anchorX * w_, -anchorY * h_, (1 - anchorX) * w_, (1 - anchorY) * h_, false};
}

bool Container::hitTestLocal(double lx, double ly) const {
    return clipBounds().contains(lx, ly) && Group::hitTestLocal(lx, ly);
}

bool Circle::hitTestLocal(double lx, double ly) const {
    Point p{lx, ly};
    Bounds b = localBounds();
    // The centre is taken from the box, so it follows the anchors; a point exactly on the rim
    // counts as a hit.
    double mx = (b.xMin + b.xMax) / 2, my = (b.yMin + b.yMax) / 2, r = radius();
    return (p.x - mx) * (p.x - mx) + (p.y - my) * (p.y - my) <= r * r;
}

Line::Line(double x1, double y1, double x2, double y2) : DisplayObject(Kind::Line) {
    x = x1;
    y = y1;
    points_ = {{0, 0}, {x2 - x1, y2 - y1}};
    stroke = {1, 1, 1, 1};
    strokeWidth = 1;
}

void Line::append(double px, double py) {
    // Takes the point in parent units and stores it relative to the line's current x and y.
    if (live_) points_.push_back({px - x, py - y});
}

Bounds Line::localBounds() const {
    Bounds b;
    for (Point p : points_)
        b.add(p.x, p.y);
    return b;
}

Polygon::Polygon(const std::vector<double>& flat) : DisplayObject(Kind::Polygon) {
    // The first pass finds the box, whose centre the second subtracts: x values 10 and 30 become
    // -10 and 10. An odd value at the end is ignored.
    for (size_t i = 0; i + 1 < flat.size(); i += 2)
        box_.add(flat[i], flat[i + 1]);
    double mx = (box_.xMin + box_.xMax) / 2, my = (box_.yMin + box_.yMax) / 2;
    for (size_t i = 0; i + 1 < flat.size(); i += 2)
        vertices_.push_back({flat[i] - mx, flat[i + 1] - my});
}

Bounds Polygon::localBounds() const {
    double w = box_.width(), h = box_.height();
    // Vertices are centred; the anchor shifts them like any box.
    double ox = (0.5 - anchorX) * w, oy = (0.5 - anchorY) * h;
    return {-w / 2 + ox, -h / 2 + oy, w / 2 + ox, h / 2 + oy, box_.empty};
}

bool Polygon::hitTestLocal(double lx, double ly) const {
    Point p{lx, ly};
    Bounds b = localBounds();
    double ox = (b.xMin + b.xMax) / 2, oy = (b.yMin + b.yMax) / 2;
    bool inside = false;
    size_t n = vertices_.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = vertices_[i].x + ox, yi = vertices_[i].y + oy, xj = vertices_[j].x + ox,
               yj = vertices_[j].y + oy;
        // Each edge crossed to the right of the point flips the result, so an odd count means
        // inside. The first test also ensures yi and yj differ, so the division is never by zero.
        if ((yi > p.y) != (yj > p.y) && p.x < (xj - xi) * (p.y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

std::shared_ptr<ImageSheet> ImageSheet::grid(const std::string& path, double fw, double fh, int n, double sw,
                                             double sh) {
    auto s = std::make_shared<ImageSheet>();
    s->path = path;
    s->sheetContentWidth = sw;
    s->sheetContentHeight = sh;
    // At least one cell per row keeps the modulo and division below valid, even for a cell wider
    // than the sheet. With sw 256 and fw 64 there are 4 per row, so frame 5 sits at x 64, y fh.
    int perRow = fw > 0 ? std::max(1, static_cast<int>(sw / fw)) : 1;
    for (int i = 0; i < n; ++i) {
        SheetFrame f;
        f.x = (i % perRow) * fw;
        f.y = (i / perRow) * fh;
        f.width = fw;
        f.height = fh;
        s->frames.push_back(f);
    }
    return s;
}

} // namespace engine
