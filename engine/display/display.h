#pragma once
// The display tree. Objects are shared_ptrs owned by their parent group. Removing an object
// detaches it and its descendants, runs their "finalize" listeners, drops their listeners and
// tells their host, the runtime (which cancels their tweens, bodies and touch focus); it is then
// dead, and every operation on a dead object does nothing, so a handle kept after removal is
// harmless.
//
// Each object owns a scope (see core/scope.h) for the work it starts: its timers, tweens, runtime
// listeners and listeners on other objects end when it is removed (after its finalisers ran) or
// destroyed. Listeners on the object itself go with it anyway; what they capture of their owner
// they capture weakly or raw, never strongly.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/value.h"
#include "engine/display/geometry.h"
#include "engine/display/host.h"

namespace engine {

class Group;

enum class Kind { Group, Container, Rect, RoundedRect, Circle, Line, Polygon, Image, Sprite, Text, Custom };
enum class BlendMode { Normal, Add, Multiply, Screen };
enum class FillFilter { None, Grayscale, Duotone };

// Properties a tween can animate.
enum class Prop { X, Y, XScale, YScale, Rotation, Alpha, Width, Height, FillR, FillG, FillB, MaskX, MaskY };

struct Mask {
    std::string path; // picture whose luminance gives the visible part (white shows, black hides)
    double x = 0, y = 0, xScale = 1, yScale = 1;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    explicit DisplayObject(Kind kind) : kind_(kind) {}
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }
    bool isLive() const { return live_; }
    Group* parent() const { return parent_; }

    // Transform, in the parent's units. Anchors are 0..1 of the object's own box (0.5 = centre).
    double x = 0, y = 0, rotation = 0, xScale = 1, yScale = 1;
    double anchorX = 0.5, anchorY = 0.5;
    double alpha = 1;
    bool isVisible = true;
    bool isHitTestable =
        false; // takes touches even while invisible or at alpha 0 (not through hidden ancestors)

    // Look.
    Color fill{1, 1, 1, 1};
    Color stroke{0, 0, 0, 0};
    double strokeWidth = 0;
    BlendMode blendMode = BlendMode::Normal;
    FillFilter filter = FillFilter::None;
    Color duotoneDark{0, 0, 0, 1}, duotoneLight{1, 1, 1, 1};
    std::optional<Mask> mask;

    // The game's own fields: a collision kind or widget name, and loose values.
    std::string name;
    Record fields;

    // Size of the object's own box, in its units (before its scale).
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }
    virtual void setWidth(double) {}
    virtual void setHeight(double) {}

    // The object's box in its own units, anchors applied (origin at the object's position).
    virtual Bounds localBounds() const;
    // Parent units <- own units.
    Transform localTransform() const;
    // Shift of the own coordinate system inside the object (a group anchored by its content).
    virtual Point originOffset() const { return {0, 0}; }
    // Content (screen) units <- own units, through every ancestor.
    Transform contentTransform() const;
    // The object's box in content units, as currently placed and scaled.
    Bounds contentBounds() const;
    Point localToContent(double lx, double ly) const;
    Point contentToLocal(double cx, double cy) const;
    Point parentToLocal(double px, double py) const; // parent units -> own units
    // Whether a content point falls on the object (its own shape; groups: any child).
    bool hitTest(double cx, double cy) const;
    // The same for a point already in the object's own units. A walk down the tree carries the
    // point from level to level with this, rather than mapping it through every ancestor again.
    virtual bool hitTestLocal(double lx, double ly) const;
    // Visible and opaque enough to take touches, ancestors included (the hit-testable flag
    // overrides only the object's own invisibility and alpha).
    bool canReceiveTouches() const;

    double getProp(Prop p) const;
    void setProp(Prop p, double v);

    void setFillColor(double r, double g, double b, double a = 1) { fill = {r, g, b, a}; }
    void setStrokeColor(double r, double g, double b, double a = 1) { stroke = {r, g, b, a}; }
    void translate(double dx, double dy) { x += dx, y += dy; }
    void scale(double sx, double sy) { xScale *= sx, yScale *= sy; }
    void rotate(double deg) { rotation += deg; }
    void toFront();
    void toBack();

    ListenerId addEventListener(const std::string& name, Listener fn);
    // The same, owned by owner (another object, a scene, a service): unhooked when owner ends.
    ListenerId addEventListener(Scope& owner, const std::string& name, Listener fn);
    bool removeEventListener(const std::string& name, ListenerId id);
    bool hasEventListener(const std::string& name) const { return listeners_.has(name); }
    // Delivers at once to this object's listeners; returns whether one consumed it.
    bool dispatchEvent(Event& event);

    // Detaches from the parent and kills this object and everything under it.
    void removeSelf();

    // The owner of the work this object starts; ended at its removal and at its destruction. Its
    // callbacks hold the object while they run (as a weak handle locked for the call would).
    Scope& scope() {
        scope_.holdDuringCalls(weak_from_this());
        return scope_;
    }

    // The runtime side this object reports to (see host.h); null before it was ever inserted under
    // a hosted root or given one, and after that runtime ended.
    HostPtr host() const { return host_.lock(); }
    // Makes host the host of this object and of everything under it (roots, factories).
    void setHost(const HostPtr& host) { spreadHost(host); }
    // The same, only when the object has no live host yet: parts of the runtime that keep something
    // for an object (a tween, a body, a touch focus) make sure its removal reaches them.
    void adoptHost(const HostPtr& host);

    // Hooks for engine services: the physics body that moves this object, the renderer's cache.
    std::shared_ptr<void> physicsBody;
    std::shared_ptr<void> renderCache;

  protected:
    friend class Group;
    virtual void killTree(); // marks dead, finalises, drops listeners; groups recurse
    virtual void spreadHost(const std::weak_ptr<DisplayHost>& host); // groups pass it down
    bool sameHost(const std::weak_ptr<DisplayHost>& host) const {
        return !host_.owner_before(host) && !host.owner_before(host_);
    }
    Kind kind_;
    bool live_ = true;
    Group* parent_ = nullptr;
    ListenerTable listeners_;
    std::weak_ptr<DisplayHost> host_;
    Scope scope_;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
  public:
    Group() : DisplayObject(Kind::Group) {}

    // With anchorChildren, the group is placed by the bounds of its content and its anchors;
    // otherwise its origin is its position and anchors do nothing.
    bool anchorChildren = false;

    // Insert moves an object from any previous parent. Both do nothing when either side is dead.
    void insert(const ObjectPtr& child);
    void insert(size_t index, const ObjectPtr& child); // 0-based; past the end appends
    ObjectPtr at(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    size_t numChildren() const { return children_.size(); }
    const std::vector<ObjectPtr>& children() const { return children_; }
    long indexOf(const DisplayObject* child) const;
    void remove(size_t index);
    void remove(const ObjectPtr& child);

    // Bounds of the content in the group's own units.
    Bounds childrenBounds() const;
    Bounds localBounds() const override;
    Point originOffset() const override;
    double width() const override { return childrenBounds().width(); }
    double height() const override { return childrenBounds().height(); }
    bool hitTestLocal(double lx, double ly) const override;

  protected:
    explicit Group(Kind k) : DisplayObject(k) {}
    void killTree() override;
    void spreadHost(const std::weak_ptr<DisplayHost>& host) override;
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<ObjectPtr> children_;
};
using GroupPtr = std::shared_ptr<Group>;

// A group that clips its content to a box centred on its origin.
class Container : public Group {
  public:
    Container(double w, double h) : Group(Kind::Container), w_(w), h_(h) { anchorChildren = true; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { w_ = w; }
    void setHeight(double h) override { h_ = h; }
    Bounds localBounds() const override;
    Bounds clipBounds() const; // the clip box in own units
    bool hitTestLocal(double lx, double ly) const override;

  private:
    double w_, h_;
};

// Shapes and pictures with a box of their own.
class Sized : public DisplayObject {
  public:
    Sized(Kind k, double w, double h) : DisplayObject(k), w_(w), h_(h) {}
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { w_ = w; }
    void setHeight(double h) override { h_ = h; }

  protected:
    double w_, h_;
};

class Rect : public Sized {
  public:
    Rect(double w, double h) : Sized(Kind::Rect, w, h) {}
};

class RoundedRect : public Sized {
  public:
    RoundedRect(double w, double h, double radius) : Sized(Kind::RoundedRect, w, h), cornerRadius(radius) {}
    double cornerRadius;
};

class Circle : public Sized {
  public:
    explicit Circle(double r) : Sized(Kind::Circle, 2 * r, 2 * r) {}
    double radius() const { return w_ / 2; }
    void setRadius(double r) { w_ = h_ = 2 * r; }
    bool hitTestLocal(double lx, double ly) const override;
};

// A polyline from its first point (the object's origin); anchors do not apply to lines.
class Line : public DisplayObject {
  public:
    Line(double x1, double y1, double x2, double y2);
    void append(double px, double py);
    const std::vector<Point>& points() const { return points_; } // relative to the first point
    Bounds localBounds() const override;
    double width() const override { return localBounds().width(); }
    double height() const override { return localBounds().height(); }

  private:
    std::vector<Point> points_;
};

// A closed polygon from a flat vertex list; its vertices are centred on the origin by their bounds.
class Polygon : public DisplayObject {
  public:
    explicit Polygon(const std::vector<double>& flatVertices);
    const std::vector<Point>& vertices() const { return vertices_; } // centred
    Bounds localBounds() const override;
    double width() const override { return box_.width(); }
    double height() const override { return box_.height(); }
    bool hitTestLocal(double lx, double ly) const override;

  private:
    std::vector<Point> vertices_;
    Bounds box_;
};

// One frame of an image sheet, in sheet pixels, with the trim of a packed frame.
struct SheetFrame {
    double x = 0, y = 0, width = 0, height = 0;
    bool trimmed = false;
    double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    // Size the frame stands for: the untrimmed size when trimmed.
    double fullWidth() const { return trimmed ? sourceWidth : width; }
    double fullHeight() const { return trimmed ? sourceHeight : height; }
    // A frame with no area is empty: accepted, never drawn.
    bool empty() const { return width <= 0 || height <= 0; }
};

struct ImageSheet {
    std::string path; // picture file, relative to the resource folder or absolute
    std::vector<SheetFrame> frames;
    double sheetContentWidth = 0,
           sheetContentHeight = 0; // size the frames' coordinates refer to (0: the file's)
    // A sheet of equal cells, row by row.
    static std::shared_ptr<ImageSheet> grid(const std::string& path, double frameW, double frameH,
                                            int numFrames, double sheetW, double sheetH);
};
using SheetPtr = std::shared_ptr<ImageSheet>;

// A picture from a file, or one frame of a sheet, drawn at width x height.
class Image : public Sized {
  public:
    Image(std::string path, double w, double h) : Sized(Kind::Image, w, h), path_(std::move(path)) {}
    Image(SheetPtr sheet, int frameIndex, double w, double h)
        : Sized(Kind::Image, w, h), sheet_(std::move(sheet)), frame_(frameIndex) {}
    const std::string& path() const { return sheet_ ? sheet_->path : path_; }
    const SheetPtr& sheet() const { return sheet_; }
    int frameIndex() const { return frame_; } // 0-based

  private:
    std::string path_;
    SheetPtr sheet_;
    int frame_ = 0;
};

// A picture drawn by the renderer from pixels a program made (glyph sheets, baked text, caches).
// Only the path matters to the tree; the renderer resolves it.

} // namespace engine
