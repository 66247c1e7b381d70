// Pictures of whole levels at a small scale: sky, background layers, terrain and ground, and markers
// for everything the gameplay builds (green start, gold exit, cyan checkpoints, yellow coins, magenta
// goal items, red hazards with orange triggers, violet predators, white nest centre, brown ground body).
#include "levels.h"

#include "tztool.h"

#include <cairo.h>

#include <cmath>

namespace levels {

namespace {

using tzdraw::Color;

// The text is read as hexadecimal; std::stoul throws if it doesn't start with a number.
Color hexColor(const nlohmann::json& v, double alpha = 1) {
    return Color::hex(uint32_t(std::stoul(v.get<std::string>(), nullptr, 16)), alpha);
}

// A field of another type counts as missing and gives the fallback, so callers needn't check the
// record first.
double num(const nlohmann::json& r, const char* key, double fallback = 0) {
    return r.contains(key) && r[key].is_number() ? r[key].get<double>() : fallback;
}

// Draws a picture stretched into the record's rectangle, as a flat silhouette of `tint` when given.
void drawPicture(cairo_t* cr, const std::filesystem::path& file, double x, double y, double w, double h,
                 bool flip, const Color* tint) {
    // Cairo returns an error surface rather than null when loading fails, so the status has to be
    // checked, and the surface destroyed, on that path too.
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        tzdraw::setColor(cr, Color::hex(0xff00ff, 0.6)); // a missing picture shows as a box
        cairo_rectangle(cr, x - w / 2, y - h / 2, w, h);
        cairo_fill(cr);
        return;
    }
    double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // x and y are the record's centre. A picture 400 wide in a record 800 wide is scaled by 2, and
    // a negative factor mirrors it about that centre.
    cairo_scale(cr, (flip ? -1 : 1) * w / iw, h / ih);
    cairo_translate(cr, -iw / 2, -ih / 2);
    if (tint) {
        tzdraw::setColor(cr, *tint);
        // As a mask the picture gives just its alpha, so its own greys are ignored and the tint
        // fills the shape.
        cairo_mask_surface(cr, img, 0, 0);
    } else {
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    cairo_surface_destroy(img);
}

void background(cairo_t* cr, const nlohmann::json& l, const std::filesystem::path& res,
                const std::string& folder, double W, double H) {
    const nlohmann::json& bg = l["background"];
    // Indexed by layer number, as horizontal and vertical ratios. A zero marks a layer that
    // doesn't scroll.
    const double ratios[8][2] = {{0, 0}, {0, 0}, {0.8, 0.9}, {0, 0}, {0.6, 0.7}, {0, 0}, {0.4, 0.5}, {0, 0}};
    // Layers are painted from 7 down to 1, so lower numbers end up in front.
    for (int k = 7; k >= 1; --k) {
        const nlohmann::json& layer = bg["parallax" + std::to_string(k)];
        const nlohmann::json& records = layer.is_object() ? layer["objects"] : layer;
        bool fixed = ratios[k][0] == 0;
        // A scrolling layer's visible stretch is spread over the whole level, as a player flying through sees
        // it.
        double vx0 = W - (ratios[k][0] * (W - 1280) + 1280), vy0 = H - (ratios[k][1] * (H - 720) + 720);
        for (const auto& r : records) {
            std::string name = r["name"];
            double alpha = num(r, "alpha", 1);
            // Records of a fixed layer cover the whole level with their colour; their position and
            // size are ignored.
            if (fixed) {
                tzdraw::setColor(cr, hexColor(r.value("color", "000000"), alpha));
                cairo_rectangle(cr, 0, 0, W, H);
                cairo_fill(cr);
                continue;
            }
            // Moves the centre from the layer's visible stretch to the level. With W 5280, layer 6
            // shows 0.4 * 4000 + 1280 = 2880 units starting at 2400, so x 3840 lands at 2640.
            // Sizes are not stretched, and a level 1280 wide keeps its x values.
            double x = (num(r, "x") - vx0) / (W - vx0) * W, y = (num(r, "y") - vy0) / (H - vy0) * H;
            double w = num(r, "width"), h = num(r, "height");
            // The layer's colour wins over a record's own. It also decides whether pictures are
            // drawn as flat silhouettes or in their own colours.
            bool layerColor = layer.is_object() && layer.contains("color");
            if (name == "rect") {
                tzdraw::setColor(
                    cr, hexColor(layerColor ? layer["color"] : nlohmann::json(r.value("color", "000000")),
                                 alpha));
                cairo_rectangle(cr, x - w / 2, y - h / 2, w, h);
                cairo_fill(cr);
            } else {
                Color tint = layerColor ? hexColor(layer["color"], alpha) : Color{};
                drawPicture(cr, res / (folder + name + ".png"), x, y, w, h, false,
                            layerColor ? &tint : nullptr);
            }
        }
    }
}

// This only adds to the current path, so the caller must fill or stroke before starting another
// marker. Rotation is in degrees about the box's centre.
void box(cairo_t* cr, const nlohmann::json& r, double w, double h, double dx = 0, double dy = 0) {
    cairo_save(cr);
    cairo_translate(cr, num(r, "x") + dx, num(r, "y") + dy);
    cairo_rotate(cr, num(r, "rotation") * M_PI / 180);
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    cairo_restore(cr);
}

void markers(cairo_t* cr, const nlohmann::json& l, double scale) {
    using tzdraw::setColor;
    // Widths are in level units, so dividing by the scale keeps lines equally thick in the output:
    // at scale 0.25, lw is 8 units, which is 2 pixels.
    double lw = 2 / scale;
    cairo_set_line_width(cr, 2.5 * lw);
    for (const auto& cp : l.value("checkpoint", nlohmann::json::array())) {
        box(cr, cp, num(cp, "width"), num(cp, "height"));
        setColor(cr, Color::hex(0x00e5ff, 0.55));
        cairo_fill(cr);
    }
    for (const auto& o : l.value("obstructions", nlohmann::json::array())) {
        if (o.contains("s_width")) {
            // The trigger is drawn upright even if its hazard is turned, hence the copy without
            // "rotation". Without "s_y" it starts at the hazard's centre and reaches down: a
            // height of 300 gives an offset of 150.
            nlohmann::json t = o;
            t.erase("rotation");
            double sh = num(o, "s_height");
            box(cr, t, num(o, "s_width"), sh, num(o, "s_x"), num(o, "s_y", sh / 2));
            setColor(cr, Color::hex(0xff9a1f, 0.35));
            cairo_fill(cr);
        }
        box(cr, o, num(o, "width", 100), num(o, "height", 100));
        setColor(cr, Color::hex(0xff2a2a, 0.9));
        cairo_stroke(cr);
    }
    for (const auto& b : l.value("boots", nlohmann::json::array())) {
        // The fallback sizes are for records that give none; "spider_3" gets a tall, narrow box
        // instead of a wide one.
        bool spider = b["name"] == "spider_3";
        box(cr, b, num(b, "width", spider ? 100 : 150), num(b, "height", spider ? 570 : 110));
        setColor(cr, Color::hex(0xb04dff, 0.9));
        cairo_stroke(cr);
    }
    for (const auto& i : l.value("items", nlohmann::json::array())) {
        bool coin = i["name"] == "coin";
        cairo_arc(cr, num(i, "x"), num(i, "y"), coin ? 45 : 60, 0, 2 * M_PI);
        setColor(cr, coin ? Color::hex(0xffe23a) : Color::hex(0xff3df2));
        cairo_fill(cr);
    }
    if (l.contains("bird")) {
        const nlohmann::json& b = l["bird"];
        double x = num(b, "x"), y = num(b, "y"), dir = b.value("flip", "") == "hoz" ? -1 : 1;
        cairo_arc(cr, x, y, 70, 0, 2 * M_PI);
        setColor(cr, Color::hex(0x39ff5a));
        cairo_fill(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + dir * 220, y);
        // This width stays set for the exit ring below as well.
        cairo_set_line_width(cr, 6 * lw);
        cairo_stroke(cr);
        const nlohmann::json& e = l["endpoint"];
        cairo_arc(cr, num(e, "x"), num(e, "y"), num(e, "width") / 2, 0, 2 * M_PI);
        setColor(cr, Color::hex(0xffc400));
        cairo_stroke(cr);
    } else {
        double W = num(l, "width"), H = num(l, "height");
        if (l.contains("centerPoint")) {
            double cx = num(l["centerPoint"], "x");
            cairo_move_to(cr, cx, 0);
            cairo_line_to(cr, cx, H);
            setColor(cr, Color::hex(0xffffff, 0.8));
            cairo_stroke(cr);
        }
        // The default ground body is a strip 80 high along the bottom edge, wider than the level.
        // The first physics record then overwrites it key by key, so a record with just "y" keeps
        // the default x and size.
        nlohmann::json g = {{"x", W / 2}, {"y", H - 40}, {"width", W * 1.5}, {"height", 80}};
        if (l.contains("ground") && l["ground"].is_object() && l["ground"].contains("physics"))
            g.update(l["ground"]["physics"][0]);
        box(cr, g, num(g, "width"), num(g, "height"));
        setColor(cr, Color::hex(0x8b4a12, 0.9));
        cairo_stroke(cr);
    }
}

} // namespace

// Paints from back to front: background, ornaments, terrain pieces, then ground views. Changing
// the order changes what hides what.
void paintLevel(cairo_t* cr, const Sources& s, int level, const std::filesystem::path& res) {
    const nlohmann::json& l = s.layouts.at(level);
    double W = num(l, "width", 1280), H = num(l, "height", 720);
    bool cave = l.contains("bird");
    // Layouts that aren't caves all take their terrain pictures from folder 3.
    std::string own = "images/maps/" + std::to_string(cave ? level : 3) + "/";
    background(cr, l, res, cave ? own : "images/background/", W, H);
    for (const auto& o : l.value("ornaments", nlohmann::json::array())) {
        if (o["name"] == "rect") {
            box(cr, o, num(o, "width"), num(o, "height"));
            tzdraw::setColor(cr, Color::hex(0x000000));
            cairo_fill(cr);
        } else {
            drawPicture(cr, res / (own + o["name"].get<std::string>() + ".png"), num(o, "x"), num(o, "y"),
                        num(o, "width"), num(o, "height"), false, nullptr);
        }
    }
    for (const auto& m : l["maps"])
        drawPicture(cr, res / (own + m["name"].get<std::string>() + ".png"), num(m, "x"), num(m, "y"),
                    num(m, "width"), num(m, "height"), m.value("flip", "") == "hoz", nullptr);
    const nlohmann::json& ground = l.value("ground", nlohmann::json());
    nlohmann::json views = ground.is_array()    ? ground
                           : ground.is_object() ? ground.value("view", nlohmann::json::array())
                                                : nlohmann::json::array();
    for (const auto& g : views)
        drawPicture(cr, res / ("images/background/" + g["name"].get<std::string>() + ".png"), num(g, "x"),
                    num(g, "y"), num(g, "width"), num(g, "height"), false, nullptr);
}

bool drawLevelView(const Sources& s, int level, const std::filesystem::path& res,
                   const std::filesystem::path& file) {
    const nlohmann::json& l = s.layouts.at(level);
    double W = num(l, "width", 1280), H = num(l, "height", 720);
    // The smaller ratio fits the level into 1200 by 600 without distortion: 4800 by 1200 gives
    // 0.25 and a picture of 1200 by 300. Small levels are enlarged the same way.
    double scale = std::min(1200 / W, 600 / H);
    tzdraw::Canvas canvas{int(std::ceil(W * scale)), int(std::ceil(H * scale))};
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, scale, scale);
    paintLevel(cr, s, level, res);
    // Markers come last so that terrain can't cover them.
    markers(cr, l, scale);
    std::vector<uint8_t> png = canvas.png();
    return !png.empty() && tztool::writeFile(file, png);
}

} // namespace levels
