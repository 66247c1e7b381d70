// The player's birds: the male's and the female's fly sheet (60 frames, 8 x 8: 1-20 flapping, 21-40
// gliding, 41-60 carrying a straw) and second sheet (32 frames, 8 x 4: 1-5 pecking, 6-11 dashing, 12
// the fall, 13-32 standing), and the baby's one sheet (62 frames, 11 x 6: 1-15 hopping flight, 16-21
// dangling, 22-41 standing, 42-61 walking, 62 the fall). A flight level cuts them at 180 x 170,
// 170 x 160 and 70 x 70, an arena at 200 x 190, 189 x 179 and 80 x 80: each is drawn at the larger
// size, the body centred where the sprite's anchor (0.58, 0.46 of the frame) puts it.
#include <cairo.h>

#include <cmath>

#include "sprites.h"

namespace sprites {
namespace {
using namespace tzdraw;

struct Look {
    Color body, belly, beak;
};

enum class Act { Flap, Glide, Carry, Peck, Dash, Fall, Stand, Hop, Dangle, Walk };

// One stretch of a sheet: frames first..first+count-1 play `act`.
struct Stretch {
    int first, count;
    Act act;
};

// The wing pose that lies along the back.
constexpr double kFolded = 0.62;

double flap(double t) {
    return t < 0.5 ? 2 * t : 2 - 2 * t;
}

// Two thin legs from the belly, swung by `stride` (-1..1) and bent toward `reach` below.
void legs(cairo_t* cr, double L, double stride, double reach, Color colour) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(1.5, L * 0.045));
    setColor(cr, colour);
    for (double side : {-1.0, 1.0}) {
        double hipX = side * L * 0.07, footX = hipX + side * stride * L * 0.12;
        cairo_move_to(cr, hipX, L * 0.22);
        cairo_line_to(cr, footX, reach);
        cairo_line_to(cr, footX + L * 0.1, reach);
        cairo_stroke(cr);
    }
}

void drawBird(Canvas& cell, double L, const Look& look, Act act, double t) {
    cairo_t* cr = cell.cr();
    cairo_save(cr);
    cairo_translate(cr, cell.width() * 0.58, cell.height() * 0.46);
    BirdStyle s{.size = L, .body = look.body, .belly = look.belly, .beak = look.beak};
    Color leg = look.beak.darker(0.3);
    double wave = std::sin(t * 2 * M_PI);
    switch (act) {
    case Act::Flap:
    case Act::Carry:
    case Act::Hop:
        s.wing = flap(t);
        s.at.y = std::sin(s.wing * M_PI) * -L * (act == Act::Hop ? 0.08 : 0.04);
        break;
    case Act::Glide:
        s.wing = 0.45 + 0.05 * wave;
        s.at.y = wave * L * 0.02;
        s.angle = 0.05 * wave;
        break;
    case Act::Peck:
        s.wing = kFolded;
        s.angle = 0.55 * std::sin(t * M_PI);
        legs(cr, L, 0, L * 0.48, leg);
        break;
    case Act::Dash:
        s.wing = 0.75;
        s.angle = -0.15;
        legs(cr, L, wave, L * 0.46, leg);
        break;
    case Act::Fall:
        s.wing = 1;
        s.angle = 2.4;
        break;
    case Act::Stand:
        s.wing = kFolded;
        s.at.y = wave * L * 0.012;
        legs(cr, L, 0, L * 0.48, leg);
        break;
    case Act::Dangle:
        s.wing = 0.9 + 0.1 * wave;
        s.angle = 0.12 * wave;
        legs(cr, L, 0.3 * wave, L * 0.52, leg);
        break;
    case Act::Walk:
        s.wing = kFolded;
        s.at.y = -std::fabs(wave) * L * 0.03;
        legs(cr, L, wave, L * 0.48, leg);
        break;
    }
    bird(cell, s);
    if (act == Act::Carry) {
        // A straw held across the beak, swinging a little with the wing beat.
        double tip = L * 0.55, sway = (s.wing - 0.5) * L * 0.06;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, std::max(2.0, L * 0.04));
        setColor(cr, Color::hex(0xd9b25a));
        cairo_move_to(cr, tip - L * 0.3, s.at.y - L * 0.05 + sway);
        cairo_line_to(cr, tip + L * 0.2, s.at.y + L * 0.02 - sway);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

SheetJob job(const std::string& path, int cols, int rows, double fw, double fh, int frames, double L,
             Look look, std::vector<Stretch> stretches) {
    return {path, [=](const std::filesystem::path& out) {
                return writeSheet(out / path, cols, rows, fw, fh, frames, [&](Canvas& cell, int k) {
                    for (const auto& s : stretches)
                        if (k >= s.first && k < s.first + s.count) {
                            drawBird(cell, L, look, s.act, double(k - s.first) / s.count);
                            return;
                        }
                });
            }};
}

} // namespace

std::vector<SheetJob> birdSheets() {
    const Look male{Color::hex(0xe8472e), Color::hex(0xf6c65b), Color::hex(0xf4a21c)};
    const Look female{Color::hex(0xc9774a), Color::hex(0xf3dcb0), Color::hex(0xe9a23b)};
    const Look baby{Color::hex(0xf2cf4a), Color::hex(0xfff1b8), Color::hex(0xf08a24)};
    const std::vector<Stretch> fly{{1, 20, Act::Flap}, {21, 20, Act::Glide}, {41, 20, Act::Carry}};
    const std::vector<Stretch> ground{
        {1, 5, Act::Peck}, {6, 6, Act::Dash}, {12, 1, Act::Fall}, {13, 20, Act::Stand}};
    const std::string dir = "images/sheetcharacter/";
    return {
        job(dir + "bird_male_fly_sheet.png", 8, 8, 200, 190, 60, 96, male, fly),
        job(dir + "bird_male_sheet.png", 8, 4, 200, 190, 32, 96, male, ground),
        job(dir + "bird_female_fly_sheet.png", 8, 8, 189, 179, 60, 90, female, fly),
        job(dir + "bird_female_sheet.png", 8, 4, 189, 179, 32, 90, female, ground),
        job(dir + "bird_baby_sheet.png", 11, 6, 80, 80, 62, 44, baby,
            {{1, 15, Act::Hop},
             {16, 6, Act::Dangle},
             {22, 20, Act::Stand},
             {42, 20, Act::Walk},
             {62, 1, Act::Fall}}),
    };
}

} // namespace sprites
