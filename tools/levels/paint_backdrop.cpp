// Background layers, light rays, the arena's ground and the nest. The caves' layers are always drawn
// as duotones of their layer's colour, so their pictures are shapes in shades of grey (light where the
// layer's light colour should show); the arena's pictures keep their own colours in the menu.
#include "levels.h"

#include "tztool.h"

#include <cairo.h>

#include <cmath>
#include <set>

namespace levels {

namespace {

using namespace tzdraw;

// Which picture each name shows. Caves: "curtain" hangs from the top, the others stand on the bottom.
std::string caveKind(int level, const std::string& name) {
    // Each table belongs to one cave and is chosen by the index worked out below, so the order of
    // the tables must match that expression.
    static const std::map<std::string, std::string> kinds[] = {
        {{"obj1", "spires"}, {"obj2", "curtain"}},
        {{"obj1", "ridge"},
         {"obj2", "curtain"},
         {"obj3", "spires"},
         {"obj4", "curtain"},
         {"obj5", "arch"},
         {"obj7", "spires"}},
        {{"obj1", "curtain"}, {"obj2", "spires"}, {"obj3", "ridge"}},
        {{"obj1", "ridge"}, {"obj2", "curtain"}, {"obj3", "spires"}, {"obj4", "curtain"}, {"obj5", "arch"}},
        {{"obj1", "ridge"},
         {"obj2", "curtain"},
         {"obj3", "spires"},
         {"obj4", "arch"},
         {"obj5", "curtain"},
         {"obj6", "spires"}},
    };
    // Levels 1, 2, 6 and 8 take tables 0 to 3 and every other number takes table 4. A cave added
    // under a new number therefore shares the last table until it gets a branch here.
    int index = level == 1 ? 0 : level == 2 ? 1 : level == 6 ? 2 : level == 8 ? 3 : 4;
    auto it = kinds[index].find(name);
    // A name with no entry still gets a picture: "obj6" in level 2, for example, is drawn as
    // spires.
    return it == kinds[index].end() ? "spires" : it->second;
}

std::string sharedKind(const std::string& name) {
    static const std::map<std::string, std::string> kinds = {
        {"obj1", "mountains"}, {"obj2", "bushes"},    {"obj3", "hills"},     {"obj4", "hills"},
        {"obj7", "tree"},      {"ground1", "ground"}, {"ground2", "ground"}, {"nest", "nest"}};
    auto it = kinds.find(name);
    return it == kinds.end() ? "bushes" : it->second;
}

// The path is a picture's identity. Many records can show the same file, but just the first one
// met sets its size and kind; later ones are ignored even if they are larger.
void add(std::vector<BackdropPicture>& out, std::set<std::string>& seen, const std::string& path,
         const std::string& kind, const nlohmann::json& r, double density) {
    if (!seen.insert(path).second) return;
    // A record 1000 wide at density 0.5 gives 500 pixels. One 10 wide would give 5 and is raised
    // to 8, so the canvas is never empty.
    int w = std::max(8, int(std::lround(r["width"].get<double>() * density)));
    int h = std::max(8, int(std::lround(r["height"].get<double>() * density)));
    // The seed comes from the path, so a picture keeps its shape when others are added or
    // reordered. The standard does not fix the values of std::hash, so another standard library
    // may give other shapes.
    out.push_back({path, kind, w, h, std::hash<std::string>{}(path)&0xffffff});
}

} // namespace

std::vector<BackdropPicture> backdropPictures(const Sources& s) {
    std::vector<BackdropPicture> out;
    std::set<std::string> seen;
    for (const auto& [level, l] : s.layouts) {
        // The presence of "bird" is what marks a layout as a cave. Caves keep pictures in a folder
        // per level, while the other layouts share images/background and so share entries through
        // `seen`.
        bool cave = l.contains("bird");
        // These are the layers that view.cpp gives a scrolling ratio. It fills the other layers
        // with flat colour, so they need no picture.
        for (const char* key : {"parallax6", "parallax4", "parallax2"}) {
            const nlohmann::json& layer = l["background"][key];
            // A layer is either an object with its records under "objects" or the array of records
            // itself.
            for (const auto& r : layer.is_object() ? layer["objects"] : layer) {
                std::string name = r["name"];
                if (name == "rect") continue;
                if (cave)
                    add(out, seen, "images/maps/" + std::to_string(level) + "/" + name + ".png",
                        caveKind(level, name), r, 0.5);
                else
                    add(out, seen, "images/background/" + name + ".png", sharedKind(name), r, 0.5);
            }
        }
        // Ornaments are drawn as light rays, apart from plain rectangles, which have no picture,
        // and bedrock, which has its own painter in drawCaveBedrock.
        for (const auto& r : l.value("ornaments", nlohmann::json::array()))
            if (r["name"] != "rect" && !isBedrock(r["name"]))
                add(out, seen,
                    "images/maps/" + std::to_string(level) + "/" + r["name"].get<std::string>() + ".png",
                    "ray", r, 0.5);
        const nlohmann::json& ground = l.value("ground", nlohmann::json());
        // "ground" comes in three forms: an array of views, an object with the views under "view",
        // or nothing at all, which gives an empty list.
        nlohmann::json views = ground.is_array()    ? ground
                               : ground.is_object() ? ground.value("view", nlohmann::json::array())
                                                    : nlohmann::json::array();
        // Ground pictures are made at full density: a record 1280 wide gives 1280 pixels, where a
        // background layer would give 640.
        for (const auto& r : views)
            add(out, seen, "images/background/" + r["name"].get<std::string>() + ".png",
                sharedKind(r["name"]), r, 1);
    }
    return out;
}

namespace {

// The two side points sit inside the straight lines from base to tip, which makes the sides
// concave, and they take half the lean so the spike bends. With x 0, base 200, width 100, height
// 200 and lean 10, the points are (-50,200), (-13,90), (10,0), (25,100) and (50,200).
Polygon spike(double x, double base, double width, double height, double lean) {
    return {{x - width / 2, base},
            {x - width * 0.18 + lean * 0.5, base - height * 0.55},
            {x + lean, base - height},
            {x + width * 0.2 + lean * 0.5, base - height * 0.5},
            {x + width / 2, base}};
}

void fillShaded(Canvas& c, const Polygon& p, const Color& top, const Color& bottom, uint64_t seed) {
    Polygon r = roughen(p, 5, 14, seed);
    cairo_t* cr = c.cr();
    polygonPath(cr, r);
    // The extent is measured on the roughened outline, not on `p`, so the two end colours fall
    // exactly on the highest and lowest points that get filled.
    double y0 = 1e9, y1 = -1e9;
    for (const Point& q : r)
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    setLinear(cr, {0, y0}, {0, y1}, {{0, top}, {1, bottom}});
    cairo_fill(cr);
}

void drawSpires(Canvas& c, Rng& rng, bool hanging) {
    double w = c.width(), h = c.height();
    int n = rng.range(3, 5);
    for (int i = 0; i < n; ++i) {
        // Each spike has its own slot: with 4 spikes in a width of 400 the centres are 50, 150,
        // 250 and 350, each moved by up to 24.
        double x = w * (i + 0.5) / n + rng.uniform(-w * 0.06, w * 0.06);
        double sw = w / n * rng.uniform(0.9, 1.5), sh = h * rng.uniform(0.55, 1.0);
        double lean = rng.uniform(-sw * 0.2, sw * 0.2);
        // Every spike stays inside the picture: one cut by its left or right edge ends in a straight
        // vertical side, and pictures laid side by side then show as rectangles.
        sw = std::min(sw, std::max(8.0, 2 * (std::min(x, w - x) - 14)));
        // The lean was drawn from the width before it was limited, so it is limited again. A spike
        // cut from 150 to 52 wide may keep a lean of at most 10.4 instead of 30.
        lean = std::clamp(lean, -sw * 0.2, sw * 0.2);
        Polygon p = spike(x, h, sw, sh, lean);
        if (hanging)
            for (Point& q : p)
                q.y = h - q.y;
        // The root is the lighter end either way: the top of a hanging spike, the bottom of a
        // standing one.
        Color a = Color::hex(0x2a2a2a), b = Color::hex(0x777777);
        fillShaded(c, p, hanging ? b : a.mix(b, 0.6), hanging ? a : b, rng.next());
    }
}

void drawRidge(Canvas& c, Rng& rng) {
    double w = c.width(), h = c.height();
    Polygon p{{0, h}};
    // Heights count down from the top, so in a picture 200 high the crest lies between y 20 and
    // 110. The two corner points at `h` close the shape along the bottom edge.
    for (double x = 0; x <= w; x += w / 9)
        p.push_back({x, h * rng.uniform(0.1, 0.55)});
    p.push_back({w, h});
    fillShaded(c, p, Color::hex(0x8a8a8a), Color::hex(0x303030), rng.next());
}

void drawArch(Canvas& c, Rng& rng) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    Polygon outer{{0, h}, {w * 0.08, h * 0.3}, {w * 0.3, h * 0.05}, {w * 0.7, h * 0.08}, {w * 0.93, h * 0.35},
                  {w, h}};
    fillShaded(c, outer, Color::hex(0x8c8c8c), Color::hex(0x2c2c2c), rng.next());
    cairo_save(cr);
    // CLEAR erases to transparent instead of painting, so the layer behind shows through the
    // opening. The restore below brings back both the operator and the scale.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_translate(cr, w / 2, h);
    cairo_scale(cr, w * 0.27, h * 0.6);
    // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle. In a
    // picture of 400 by 300 the opening is 216 wide and 180 high, standing on the bottom edge.
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawMountains(Canvas& c, Rng& rng) {
    double w = c.width(), h = c.height();
    // The far row is painted first and the near row over it, with one more peak, darker colours
    // and summits lowered by a fifth of the height.
    for (int layer = 0; layer < 2; ++layer) {
        Polygon p{{0, h}};
        int peaks = 4 + layer;
        // Odd points are summits and even ones valleys, so 4 peaks take 9 points, starting and
        // ending in a valley.
        for (int i = 0; i <= peaks * 2; ++i)
            p.push_back({w * i / (peaks * 2.0), i % 2 ? h * rng.uniform(0.05, 0.35) + layer * h * 0.2
                                                      : h * rng.uniform(0.45, 0.65)});
        p.push_back({w, h});
        fillShaded(c, p, Color::hex(layer ? 0x4f8a7a : 0x7fb3b0), Color::hex(layer ? 0x2d5c4c : 0x4f8a86),
                   rng.next());
    }
}

void drawHills(Canvas& c, Rng& rng) {
    double w = c.width(), h = c.height();
    Polygon p{{0, h}};
    // The sine keeps the crest between 0.30 and 0.60 of the height, and the random phase makes it
    // uneven.
    for (double x = 0; x <= w; x += w / 12)
        p.push_back({x, h * (0.45 + 0.15 * std::sin(x / w * 6 + rng.uniform(0, 1)))});
    p.push_back({w, h});
    fillShaded(c, p, Color::hex(0x5f9c4a), Color::hex(0x2f5f2a), rng.next());
    // Trees along the crest.
    for (int i = 0; i < 7; ++i) {
        // Trees stand at mid-height whatever the crest does there. With s = 50 the trunk runs from
        // 10 above y to 15 below it, and the crown overlaps the trunk's top by 6.5, so no gap
        // shows.
        double x = rng.uniform(w * 0.05, w * 0.95), y = h * 0.5, s = h * rng.uniform(0.18, 0.3);
        cairo_t* cr = c.cr();
        setColor(cr, Color::hex(0x4a3320));
        cairo_rectangle(cr, x - s * 0.06, y - s * 0.2, s * 0.12, s * 0.5);
        cairo_fill(cr);
        setColor(cr, Color::hex(0x2f6b2c));
        cairo_arc(cr, x, y - s * 0.45, s * 0.38, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void drawBushes(Canvas& c, Rng& rng) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    for (int i = 0; i < 14; ++i) {
        double x = rng.uniform(w * 0.08, w * 0.92), r = h * rng.uniform(0.2, 0.4);
        setRadial(cr, {x - r * 0.3, h - r * 1.2}, r * 0.1, r * 1.2,
                  {{0, Color::hex(0x4f9a3c)}, {1, Color::hex(0x1f4a1c)}});
        // The centre lies 0.8 r above the bottom edge, so the picture cuts off the lowest part of
        // each disc and the bush seems to grow from the ground.
        cairo_arc(cr, x, h - r * 0.8, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void drawTree(Canvas& c, Rng& rng) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    setLinear(cr, {w * 0.45, 0}, {w * 0.55, 0}, {{0, Color::hex(0x5a3c22)}, {1, Color::hex(0x3a2412)}});
    // The trunk goes first because the leaf discs, centred between 0.12 and 0.45 of the height,
    // have to cover its flat top at 0.35.
    polygonPath(cr, Polygon{{w * 0.42, h}, {w * 0.46, h * 0.35}, {w * 0.54, h * 0.35}, {w * 0.58, h}});
    cairo_fill(cr);
    for (int i = 0; i < 9; ++i) {
        double x = w * rng.uniform(0.2, 0.8), y = h * rng.uniform(0.12, 0.45),
               r = w * rng.uniform(0.16, 0.26);
        setRadial(cr, {x - r * 0.3, y - r * 0.3}, r * 0.1, r,
                  {{0, Color::hex(0x5aa447)}, {1, Color::hex(0x245a22)}});
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// The ground's walking surface, as a share of its picture's height from the top. The arenas place
// their ground pictures so that this line lies on the ground body's top edge (a data test checks the
// pictures against the bodies), so what stands on the body stands on the grass.
constexpr double kGroundSurface = 0.4;

void drawGround(Canvas& c, Rng& rng) {
    double w = c.width(), h = c.height(), top = h * kGroundSurface;
    Polygon soil{{0, h}, {0, top + h * 0.02}};
    for (double x = 0; x <= w; x += 30)
        soil.push_back({x, top + rng.uniform(-5, 5)});
    soil.push_back({w, top + h * 0.02});
    soil.push_back({w, h});
    rock(c, soil,
         {.base = Color::hex(0x6a4a2c),
          .light = Color::hex(0x8f6a40),
          .dark = Color::hex(0x2e1d10),
          .outlineWidth = 3,
          .grain = 0.8,
          .seed = rng.next()});
    cairo_t* cr = c.cr();
    // Blades are 10 wide at the foot but 9 apart, so neighbours overlap. Their feet sit 4 below
    // the surface line to hide the soil's uneven edge, which is why the soil is painted first.
    for (double x = 0; x < w; x += 9) {
        double gh = rng.uniform(18, 42);
        setColor(cr, Color::hex(rng.uniform() < 0.5 ? 0x4f9a2c : 0x3d7d22));
        cairo_move_to(cr, x - 5, top + 4);
        cairo_line_to(cr, x + rng.uniform(-6, 6), top - gh);
        cairo_line_to(cr, x + 5, top + 4);
        cairo_fill(cr);
    }
}

void drawNest(Canvas& c, Rng& rng) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    setColor(cr, Color::hex(0x6b4a26));
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.45);
    cairo_scale(cr, w / 2 - 4, h * 0.5);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    // Cairo keeps a path in device space, so the half ellipse survives the restore and is filled
    // after the scale is gone.
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 60; ++i) {
        double x = rng.uniform(8, w - 8), y = rng.uniform(h * 0.3, h * 0.85), a = rng.uniform(-0.5, 0.5);
        setColor(cr, Color::hex(rng.uniform() < 0.5 ? 0xa87a44 : 0x8a5c2c));
        cairo_move_to(cr, x - 26 * std::cos(a), y - 26 * std::sin(a));
        cairo_line_to(cr, x + 26 * std::cos(a), y + 26 * std::sin(a));
        cairo_stroke(cr);
    }
}

void drawRay(Canvas& c, Rng& rng) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    for (int i = 0; i < 3; ++i) {
        double x = w * rng.uniform(0.3, 0.7), spread = w * rng.uniform(0.12, 0.22);
        setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xfff2c0, 0.45)}, {1, Color::hex(0xfff2c0, 0)}});
        // Each beam widens downwards and drifts left. With w 200, x 100 and spread 30 it runs from
        // 91 to 109 at the top and from 50 to 128 at the bottom.
        polygonPath(cr, Polygon{{x - spread * 0.3, 0},
                                {x + spread * 0.3, 0},
                                {x + spread * 1.6 - w * 0.1, h},
                                {x - spread - w * 0.1, h}});
        cairo_fill(cr);
    }
}

} // namespace

// The painter draws its random numbers in sequence from the picture's seed, so adding or moving
// one draw changes everything painted after it. Returns false if the PNG comes out empty or the
// file can't be written.
bool drawBackdrop(const BackdropPicture& p, const std::filesystem::path& file) {
    Canvas c(p.width, p.height);
    Rng rng(p.seed);
    if (p.kind == "spires")
        drawSpires(c, rng, false);
    else if (p.kind == "curtain")
        drawSpires(c, rng, true);
    else if (p.kind == "ridge")
        drawRidge(c, rng);
    else if (p.kind == "arch")
        drawArch(c, rng);
    else if (p.kind == "mountains")
        drawMountains(c, rng);
    else if (p.kind == "hills")
        drawHills(c, rng);
    else if (p.kind == "tree")
        drawTree(c, rng);
    else if (p.kind == "ground")
        drawGround(c, rng);
    else if (p.kind == "nest")
        drawNest(c, rng);
    else if (p.kind == "ray")
        drawRay(c, rng);
    else
        drawBushes(c, rng);
    std::vector<uint8_t> png = c.png();
    return !png.empty() && tztool::writeFile(file, png);
}

} // namespace levels
