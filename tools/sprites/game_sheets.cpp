// The predators' sheets of the object catalogue, and the feather-burst and blood sheets.
//
// A predator is the same figure as its character sheet (so the story's gallery and the game show one
// cast), drawn facing left as the game's predator art does. The catalogue decides everything else:
// the frame size and grid, and which frame belongs to which sequence; each sequence gets one clear
// pose ("being_attack" flinches in a flash, "die" lies belly up and grey, "bite" snaps its jaws...).
// The figure is fitted over the record's body box, so the body a bird meets is the one it sees.
#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "sprites.h"
#include "tzdata.h"
#include "tztool.h"

namespace sprites {
namespace {
using namespace tzdraw;
using nlohmann::json;

// Which sequence a frame belongs to (the first that lists it) and where in it.
struct Pose {
    std::string sequence;
    int index = 0, count = 1;
};
std::map<int, Pose> posesOf(const json& record) {
    std::map<int, Pose> out;
    for (const auto& s : record.value("sequenceData", json::array())) {
        std::vector<int> frames;
        if (s.contains("frames"))
            frames = s["frames"].get<std::vector<int>>();
        else
            for (int k = 0; k < s["count"].get<int>(); ++k)
                frames.push_back(s["start"].get<int>() + k);
        for (size_t i = 0; i < frames.size(); ++i)
            out.emplace(frames[i], Pose{s["name"], int(i), int(frames.size())});
    }
    return out;
}

struct Box {
    double cx = 0, cy = 0, w = 0, h = 0; // centre from the frame's centre, and size
};

// Where the figure goes in a frame: its nominal drawing scaled by `scale`, the centre of its ink
// (over the walk or flight) put at the box's centre.
struct Placement {
    double scale = 1, inkCx = 0, inkCy = 0;
    Box box;
};

constexpr int kMoveFrames = 8; // the figure's own animation, sampled for its moves

// The figure facing left, at its nominal size, around the canvas point (x, y).
void drawFigure(Canvas& c, const Figure& fig, double x, double y, double scale, int i, int n) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, -scale, scale);
    fig(c, i, n);
    cairo_restore(cr);
}

Placement place(const Figure& fig, const Box& box, double cover, double fw, double fh) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int i = 0; i < kMoveFrames; ++i) {
        Canvas scratch(800, 800);
        drawFigure(scratch, fig, 400, 400, 1, i, kMoveFrames);
        Rect b = inkBounds(scratch);
        if (b.w <= 0) continue;
        x0 = std::min(x0, b.x - 400), y0 = std::min(y0, b.y - 400);
        x1 = std::max(x1, b.x + b.w - 400), y1 = std::max(y1, b.y + b.h - 400);
    }
    Placement p;
    p.box = box;
    p.inkCx = (x0 + x1) / 2, p.inkCy = (y0 + y1) / 2;
    double w = x1 - x0, h = y1 - y0;
    p.scale = std::max(box.w * cover / w, box.h * cover / h);
    p.scale = std::min(p.scale, std::min((fw - 6) / w, (fh - 6) / h));
    return p;
}

struct Sheet {
    std::string name;
    Figure fig;
    Placement at;
    double fw, fh;
    bool hanging = false; // the spider on its long thread
};

void starburst(cairo_t* cr, double x, double y, double r, const Color& c) {
    for (int k = 0; k < 8; ++k) {
        double a = k * M_PI / 4, rr = k % 2 ? r * 0.45 : r;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * rr, y + std::sin(a) * rr);
    }
    setColor(cr, c);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Towards grey (amount 1: no colour left) and a little darker: the look of a fallen predator.
void greyOut(Canvas& c, double amount) {
    cairo_surface_flush(c.surface());
    unsigned char* data = cairo_image_surface_get_data(c.surface());
    int stride = cairo_image_surface_get_stride(c.surface());
    for (int y = 0; y < c.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < c.width(); ++x) {
            uint32_t p = row[x];
            double a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255; // premultiplied
            double l = (0.3 * r + 0.59 * g + 0.11 * b) * 0.8;
            auto mix = [&](double v) { return uint32_t(std::lround(std::min(a, v + (l - v) * amount))); };
            row[x] = (uint32_t(a) << 24) | (mix(r) << 16) | (mix(g) << 8) | mix(b);
        }
    }
    cairo_surface_mark_dirty(c.surface());
}

void teeth(cairo_t* cr, double x, double y, double size, bool open) {
    for (double side : {-1.0, 1.0}) {
        double base = y + side * (open ? size * 0.7 : size * 0.15);
        cairo_move_to(cr, x - size, base);
        for (int k = 0; k < 4; ++k) {
            double tx = x - size + (k + 0.5) * size / 2;
            cairo_line_to(cr, tx, base - side * size * 0.5);
            cairo_line_to(cr, x - size + (k + 1) * size / 2, base);
        }
        cairo_close_path(cr);
        setColor(cr, Color::hex(0xffffff));
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex(0x202020));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// The hanging spider: a thread from the top edge down to the spider, whose body sits where its
// outline box does; "normal" twitches, "move" climbs with its legs reaching.
void drawHanging(Canvas& c, const Sheet& s, const Pose& pose) {
    cairo_t* cr = c.cr();
    double cx = s.fw / 2 + s.at.box.cx, cy = s.fh / 2 + s.at.box.cy;
    cairo_move_to(cr, cx, 0);
    cairo_line_to(cr, cx, cy - s.at.box.h * 0.3);
    setColor(cr, Color::hex(0xe8e8f0, 0.9));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    int phase = pose.sequence == "move" ? pose.index * 2 + 1 : pose.index * 4;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -M_PI / 2); // head down, hanging from its spinnerets
    drawFigure(c, s.fig, -s.at.inkCx * s.at.scale, -s.at.inkCy * s.at.scale, s.at.scale, phase, kMoveFrames);
    cairo_restore(cr);
}

// One frame: the pose of its sequence, drawn into a scratch canvas three frames wide so that a tilt
// may overshoot, then fitted back into the frame.
void drawFrame(Canvas& cell, const Sheet& s, const Pose& pose) {
    if (s.hanging) return drawHanging(cell, s, pose);
    int W = int(s.fw) * 3, H = int(s.fh) * 3;
    Canvas scratch(W, H);
    cairo_t* cr = scratch.cr();
    double px = s.fw * 1.5 + s.at.box.cx, py = s.fh * 1.5 + s.at.box.cy; // the box's centre
    const std::string& q = pose.sequence;
    double tilt = 0, sx = 1, sy = 1, lift = 0;
    int phase = 0;
    if (q == "move" || q == "normal")
        phase = pose.index * kMoveFrames / pose.count;
    else if (q == "being_attack")
        tilt = pose.index ? -10 : 12, sx = 1.06, sy = 0.92;
    else if (q == "kidnap")
        tilt = -14, sx = 1.08, phase = kMoveFrames / 2;
    else if (q == "bring")
        tilt = 8, lift = -4 * pose.index, phase = pose.index * 3;
    else if (q == "die")
        sy = -1;
    else if (q == "escape")
        tilt = -10, phase = pose.index * kMoveFrames / 2;
    else if (q == "bite")
        tilt = -8, sx = pose.index ? 1.0 : 1.12, phase = 2;
    else if (q == "eat")
        sx = 1.05, phase = 4;
    cairo_save(cr);
    cairo_translate(cr, px, py + lift);
    cairo_rotate(cr, tilt * M_PI / 180);
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, -px, -py);
    drawFigure(scratch, s.fig, px - s.at.inkCx * s.at.scale, py - s.at.inkCy * s.at.scale, s.at.scale, phase,
               kMoveFrames);
    cairo_restore(cr);
    Rect ink = inkBounds(scratch);
    if (ink.w <= 0) return;
    // Marks over the figure, placed by its ink: the flinch's flash and stars, the dead one's grey, the
    // runaway's sweat and speed lines, the snap of the jaws, the swallowed lump.
    cairo_save(cr);
    if (q == "being_attack") {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setColor(cr, pose.index ? Color::hex(0xff3020, 0.35) : Color::hex(0xffffff, 0.5));
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        starburst(cr, ink.x + ink.w * 0.8, ink.y + ink.h * 0.15, std::min(ink.w, ink.h) * 0.16,
                  Color::hex(0xffe040));
        starburst(cr, ink.x + ink.w * 0.25, ink.y + ink.h * 0.1, std::min(ink.w, ink.h) * 0.12,
                  Color::hex(0xffffff));
    } else if (q == "die") {
        greyOut(scratch, 0.8);
        starburst(cr, ink.x + ink.w * 0.5, ink.y - 4, std::min(ink.w, ink.h) * 0.14, Color::hex(0xc8c8d0));
    } else if (q == "kidnap" || q == "bring") {
        // Claws out under the body: it grabs, then holds on.
        double cx = ink.x + ink.w * 0.45, by = ink.y + ink.h * 0.92, size = std::max(6.0, ink.h * 0.12);
        for (int k = -1; k <= 1; ++k) {
            double x = cx + k * size * 0.9;
            cairo_move_to(cr, x, by - size * 0.6);
            cairo_curve_to(cr, x, by, x - size * 0.5, by + size * 0.4, x - size * 0.7, by + size * 0.1);
        }
        setColor(cr, Color::hex(0x2a1a10));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else if (q == "escape") {
        for (int k = 0; k < 3; ++k) {
            double y = ink.y + ink.h * (0.3 + 0.2 * k), x = ink.x + ink.w + 6 + 4 * ((k + pose.index) % 2);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + ink.w * 0.22, y);
        }
        setColor(cr, Color::hex(0xffffff, 0.85));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        double dx = ink.x + ink.w * 0.3, dy = ink.y - 2;
        cairo_move_to(cr, dx, dy - 12);
        cairo_curve_to(cr, dx + 7, dy - 2, dx + 5, dy + 6, dx, dy + 6);
        cairo_curve_to(cr, dx - 5, dy + 6, dx - 7, dy - 2, dx, dy - 12);
        setColor(cr, Color::hex(0x7cc8ff));
        cairo_fill(cr);
    } else if (q == "bite") {
        teeth(cr, ink.x + 2, ink.y + ink.h * 0.45, std::max(10.0, std::min(ink.w, ink.h) * 0.22),
              pose.index == 0);
    } else if (q == "eat") {
        double bx = ink.x + ink.w * (0.45 + 0.15 * pose.index), by = ink.y + ink.h * 0.55;
        ellipsePath(cr, bx, by, ink.h * 0.32, ink.h * 0.3);
        setColor(cr, Color::hex(0x3f7a2e));
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex(0x1e3a14));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    ink = inkBounds(scratch);
    // Back into the frame: shrink about the box's centre only as far as needed, then shift inside.
    double k = std::min({1.0, (s.fw - 4) / ink.w, (s.fh - 4) / ink.h});
    double x0 = px + (ink.x - px) * k, x1 = px + (ink.x + ink.w - px) * k;
    double y0 = py + (ink.y - py) * k, y1 = py + (ink.y + ink.h - py) * k;
    double fx0 = s.fw, fy0 = s.fh; // the frame's corner inside the scratch canvas
    double shiftX = std::max(0.0, fx0 + 2 - x0) - std::max(0.0, x1 - (fx0 + s.fw - 2));
    double shiftY = std::max(0.0, fy0 + 2 - y0) - std::max(0.0, y1 - (fy0 + s.fh - 2));
    cairo_t* out = cell.cr();
    cairo_save(out);
    cairo_translate(out, -fx0 + shiftX, -fy0 + shiftY);
    cairo_translate(out, px, py);
    cairo_scale(out, k, k);
    cairo_translate(out, -px, -py);
    cairo_set_source_surface(out, scratch.surface(), 0, 0);
    cairo_paint(out);
    cairo_restore(out);
}

// ---- Effect sheets ------------------------------------------------------------------------------

// Feathers of the two grown birds burst from the centre, spin out and fade over the frames.
void drawFeathers(Canvas& c, int frame, int frames) {
    cairo_t* cr = c.cr();
    double t = double(frame - 1) / (frames - 1), cx = c.width() / 2.0, cy = c.height() / 2.0;
    Rng rng(5);
    const Color colours[] = {Color::hex(0xe8472e), Color::hex(0xf6c65b), Color::hex(0xc9774a),
                             Color::hex(0xffffff)};
    if (t < 0.3) { // the puff at the start
        setRadial(cr, {cx, cy}, 0, 70 * (0.4 + t * 2),
                  {{0, Color::hex(0xffffff, 0.8 - t * 2)}, {1, Color::hex(0xffffff, 0)}});
        cairo_paint(cr);
    }
    for (int k = 0; k < 16; ++k) {
        double a = rng.uniform(0, 2 * M_PI), speed = rng.uniform(0.55, 1), spin = rng.uniform(-3, 3);
        double r = 12 + 72 * speed * std::sqrt(t), fall = 24 * t * t;
        double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r * 0.8 + fall;
        Color col = colours[k % 4].withAlpha(std::max(0.0, 1 - t * t));
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a + spin * t);
        double len = rng.uniform(14, 22) * (1 - 0.3 * t);
        cairo_move_to(cr, -len, 0);
        cairo_curve_to(cr, -len * 0.3, -len * 0.45, len * 0.6, -len * 0.3, len, 0);
        cairo_curve_to(cr, len * 0.6, len * 0.3, -len * 0.3, len * 0.45, -len, 0);
        setColor(cr, col);
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex(0x5a2a10, col.a * 0.7));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_move_to(cr, -len, 0);
        cairo_line_to(cr, len, 0);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// A splash that loops: drops thrown out from a splat in waves, the last wave reaching the edge as
// the first starts again.
void drawSplash(Canvas& c, int frameInLoop, int loopFrames, const Color& colour) {
    cairo_t* cr = c.cr();
    double t = double(frameInLoop) / loopFrames, cx = c.width() * 0.45, cy = c.height() * 0.5;
    double pulse = 1 + 0.12 * std::sin(t * 2 * M_PI);
    Rng rng(9);
    Polygon splat;
    for (int k = 0; k < 14; ++k) {
        double a = k * 2 * M_PI / 14, r = (k % 2 ? 20 : 32) * pulse * rng.uniform(0.85, 1.15);
        splat.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    polygonPath(cr, splat);
    setColor(cr, colour);
    cairo_fill(cr);
    for (int k = 0; k < 10; ++k) {
        double a = rng.uniform(0, 2 * M_PI), phase = std::fmod(t + k / 10.0, 1.0);
        double r = 26 + 44 * phase, size = 7 * (1 - phase) + 2;
        ellipsePath(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, size, size * 1.2);
        setColor(cr, colour.withAlpha(1 - phase * 0.8));
        cairo_fill(cr);
    }
    ellipsePath(cr, cx - 8, cy - 10, 8, 5);
    setColor(cr, Color::hex(0xffffff, 0.45));
    cairo_fill(cr);
}

} // namespace

bool writeSheet(const std::filesystem::path& file, int cols, int rows, double fw, double fh, int frames,
                const std::function<void(Canvas&, int frame)>& draw) {
    Canvas sheet(int(std::lround(fw * cols)), int(std::lround(fh * rows)));
    for (int k = 1; k <= frames; ++k) {
        Canvas cell(int(std::lround(fw)), int(std::lround(fh)));
        draw(cell, k);
        cairo_t* cr = sheet.cr();
        cairo_save(cr);
        double x = ((k - 1) % cols) * fw, y = ((k - 1) / cols) * fh;
        cairo_rectangle(cr, x, y, fw, fh);
        cairo_clip(cr);
        cairo_set_source_surface(cr, cell.surface(), x, y);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return tztool::writeFile(file, sheet.png());
}

std::vector<SheetJob> gameSheets(const std::filesystem::path& repo) {
    std::vector<SheetJob> jobs;
    auto objects = tzdata::readJson(tzdata::cataloguePath(repo));
    if (!objects) return jobs;
    for (const auto& [name, r] : (*objects)["boots"].items()) {
        if (!r.contains("imgSheet")) continue;
        std::string cast = name == "spider_1" || name == "spider_3" ? "spider" : name;
        Figure fig = figureOf(cast);
        if (!fig) {
            std::fprintf(stderr, "tz_sprites: %s has no figure in the cast\n", name.c_str());
            return {};
        }
        Sheet s{name, fig, {}, r["size_default"][0], r["size_default"][1], name == "spider_3"};
        Box box{0, 0, s.fw * 0.7, s.fh * 0.7};
        double cover = 1.12;
        if (r.contains("shape")) {
            const json& b = r["shape"];
            box = {b.value("x", 0.0), b.value("y", 0.0), 2 * b["halfWidth"].get<double>(),
                   2 * b["halfHeight"].get<double>()};
        } else if (name == "spider_1") {
            box = {13, 2, 214, 96}; // its outline's extent
            cover = 1.02;
        } else if (name == "spider_3") {
            box = {-1, 237, 46, 66};
            cover = 1.2;
        }
        if (s.hanging) {
            // Turned head down, the figure's width runs down the thread.
            Placement p = place(fig, {0, 0, box.h, box.w}, cover, s.fh, s.fw);
            p.box = box;
            s.at = p;
        } else {
            s.at = place(fig, box, cover, s.fw, s.fh);
        }
        auto poses = posesOf(r);
        int cols = r["colSheet"], rows = r["rowSheet"], frames = r["numFrames"];
        std::string path = r["imgSheet"];
        jobs.push_back({path, [s, poses, cols, rows, frames, path](const std::filesystem::path& out) {
                            return writeSheet(
                                out / path, cols, rows, s.fw, s.fh, frames, [&](Canvas& cell, int k) {
                                    auto it = poses.find(k);
                                    drawFrame(cell, s, it == poses.end() ? Pose{"move", 0, 1} : it->second);
                                });
                        }});
    }
    jobs.push_back({"images/hair_bird_sheet.png", [](const std::filesystem::path& out) {
                        return writeSheet(out / "images/hair_bird_sheet.png", 5, 3, 208, 171, 15,
                                          [](Canvas& cell, int k) { drawFeathers(cell, k, 15); });
                    }});
    jobs.push_back(
        {"images/blood_sheet.png", [](const std::filesystem::path& out) {
             return writeSheet(out / "images/blood_sheet.png", 6, 3, 147, 162, 18, [](Canvas& cell, int k) {
                 bool green = k <= 9;
                 drawSplash(cell, (k - 1) % 9, 9, green ? Color::hex(0x5cc83a) : Color::hex(0xc81e24));
             });
         }});
    for (auto& j : birdSheets())
        jobs.push_back(std::move(j));
    return jobs;
}

} // namespace sprites
