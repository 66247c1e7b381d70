/*
 * Builds fixed scenes for picture tests, laid out in a space of 1280 by 720. Each builder inserts
 * its objects into the group it is given, and insertion order matters because later objects are
 * drawn over earlier ones. buildEveryFeature shrinks six of these scenes into a grid, so that one
 * frame exercises them together. Positions, sizes and colours feed reference pictures, so changing
 * a number here changes what those must show.
 */
#include "feature_scenes.h"

#include "engine/display/text.h"
#include "engine/particles/emitter.h"

using namespace engine;

namespace render_test {
namespace {

// Hands the object back with its own type, so callers can go on to set fields that a plain object
// lacks. The position is overwritten, whatever the constructor chose.
template <class T> std::shared_ptr<T> put(const GroupPtr& g, std::shared_ptr<T> o, double x, double y) {
    o->x = x, o->y = y;
    g->insert(o);
    return o;
}

std::shared_ptr<Rect> box(const GroupPtr& g, double x, double y, double w, double h, Color c) {
    auto r = put(g, std::make_shared<Rect>(w, h), x, y);
    r->fill = c;
    return r;
}

} // namespace

void buildTransforms(const GroupPtr& g) {
    // The boxes share x = 200 while anchorX runs 0, 0.5, 1, so the line drawn at x = 200 shows how
    // far each anchor shifts its box.
    for (int i = 0; i < 3; ++i)
        box(g, 200, 80 + i * 60, 80, 40, {0.9, 0.5 - i * 0.2, 0.2, 1})->anchorX = i * 0.5;
    // put() overwrites x and y, so a line's first point is passed again as its position.
    auto axis = put(g, std::make_shared<Line>(200, 40, 200, 240), 200, 40);
    axis->setStrokeColor(1, 1, 1);
    axis->strokeWidth = 2;
    // The uneven scale sits above a child turned by 45 degrees, so the picture comes out sheared.
    // Combining only angles and scales down the tree would not reproduce that; the full matrices
    // must be multiplied.
    auto outer = put(g, std::make_shared<Group>(), 640, 360);
    outer->rotation = 30;
    outer->xScale = 1.5;
    auto inner = put(outer, std::make_shared<Group>(), 100, 0);
    inner->rotation = 45;
    put(inner, std::make_shared<Image>("pic.png", 64, 64), 0, 0);
    put(outer, std::make_shared<Circle>(10), -100, 0);
    auto rr = put(g, std::make_shared<RoundedRect>(160, 90, 20), 1000, 150);
    rr->setFillColor(0.2, 0.6, 0.9);
    rr->setStrokeColor(1, 1, 1);
    rr->strokeWidth = 4;
    auto circle = put(g, std::make_shared<Circle>(50), 1000, 360);
    circle->setFillColor(0.9, 0.3, 0.6);
    circle->setStrokeColor(0.1, 0.1, 0.1);
    circle->strokeWidth = 6;
    auto arrow =
        put(g, std::make_shared<Polygon>(std::vector<double>{0, 0, 60, 40, 0, 80, 20, 40}), 1000, 560);
    arrow->setFillColor(0.95, 0.85, 0.2);
    auto zig = put(g, std::make_shared<Line>(80, 600, 160, 520), 80, 600);
    zig->append(240, 600);
    zig->append(320, 520);
    zig->strokeWidth = 8;
    zig->setStrokeColor(0.4, 0.9, 0.5);
    auto sheet = ImageSheet::grid("sheet.png", 32, 32, 4, 128, 32);
    for (int i = 0; i < 4; ++i)
        put(g, std::make_shared<Image>(sheet, i, 48, 48), 450 + i * 60, 640);
    auto faded = put(g, std::make_shared<Group>(), 640, 120);
    faded->alpha = 0.5;
    auto big = put(faded, std::make_shared<Image>("pic.png", 64, 64), 0, 0);
    big->xScale = 2;
    big->yScale = 1.5;
    // Without anchorChildren the box would centre on 500, 720 (200 + 300, 420 + 300), right on the
    // bottom edge, so the flag's effect is plain to see.
    auto anchored = put(g, std::make_shared<Group>(), 200, 420);
    anchored->anchorChildren = true;
    box(anchored, 300, 300, 60, 60, {0.3, 0.8, 0.8, 1});
}

void buildClipping(const GroupPtr& g) {
    // A container shows only its own box of a larger picture.
    auto c1 = put(g, std::make_shared<Container>(300, 200), 250, 200);
    // Larger than the container both ways, so the visible edges are those of the clip and not of
    // the box.
    box(c1, 0, 0, 500, 500, {0.85, 0.3, 0.25, 1});
    put(c1, std::make_shared<Image>("pic.png", 256, 256), 100, 50);
    // Nested containers clip to the intersection of both boxes.
    auto c2 = put(g, std::make_shared<Container>(300, 300), 700, 250);
    box(c2, 0, 0, 300, 300, {0.2, 0.35, 0.6, 1});
    auto c3 = put(c2, std::make_shared<Container>(200, 200), 120, 120);
    // In c2's coordinates c3 spans 20 to 220 on both axes and c2 ends at 150, so a yellow square
    // of 130 remains.
    box(c3, 0, 0, 400, 400, {0.95, 0.8, 0.2, 1});
    // A rotated container clips by the box that holds it.
    auto c4 = put(g, std::make_shared<Container>(160, 160), 1080, 250);
    // A square of 160 turned by 20 degrees needs an upright box of about 205 (160 * (cos 20 + sin
    // 20)). The content is 400 wide, so it fills that box even when turned.
    c4->rotation = 20;
    box(c4, 0, 0, 400, 400, {0.4, 0.8, 0.4, 1});
    // Clipping scrolls with the content: a strip of tiles moved inside a window.
    auto c5 = put(g, std::make_shared<Container>(800, 120), 640, 580);
    box(c5, 0, 0, 800, 120, {0.1, 0.1, 0.12, 1});
    // The offset of 37 makes tiles meet both edges. The window spans -400 to 400: tile 0 ends at
    // -423 and is hidden, tile 1 starts at -403 and loses 3 units, tile 9 starts at 397 and shows
    // just 3, and tiles 10 and 11 lie outside.
    for (int i = 0; i < 12; ++i)
        box(c5, -500 + i * 100 + 37, 0, 80, 80, {0.3 + 0.05 * i, 0.9 - 0.05 * i, 0.6, 1});
}

// maskOffsetX moves the mask of the orange bar alone; the photo and the group keep theirs centred.
void buildMask(const GroupPtr& g, double maskOffsetX) {
    // A picture seen through a soft round mask, and the same with the mask moved along.
    auto photo = put(g, std::make_shared<Image>("photo.png", 384, 256), 330, 300);
    photo->mask = Mask{"mask.png", 0, 0, 2, 2};
    auto bar = put(g, std::make_shared<Rect>(460, 256), 900, 300);
    bar->setFillColor(0.95, 0.55, 0.15);
    bar->mask = Mask{"mask.png", maskOffsetX, 0, 1.5, 1.5};
    // An unmasked outline of the bar's full box, with a fully transparent fill, so the shift of
    // the mask can be judged against it.
    auto frame = put(g, std::make_shared<Rect>(460, 256), 900, 300);
    frame->setFillColor(0, 0, 0, 0);
    frame->setStrokeColor(1, 1, 1);
    frame->strokeWidth = 2;
    // A masked group: everything in it goes through the one mask.
    auto grp = put(g, std::make_shared<Group>(), 640, 600);
    grp->mask = Mask{"mask.png", 0, 0, 1.2, 1};
    // Strips of 50 placed 50 apart meet without gaps and cover -150 to 150. Their alternating
    // colours would show a mask applied to each strip instead of once to the group.
    for (int i = 0; i < 6; ++i)
        box(grp, -125 + i * 50, 0, 50, 120, {i % 2 ? 1.0 : 0.2, 0.6, i % 2 ? 0.2 : 1.0, 1});
}

void buildFiltersAndBlends(const GroupPtr& g) {
    // Left unfiltered, for comparison with the filtered copies beside it.
    put(g, std::make_shared<Image>("photo.png", 192, 128), 150, 150);
    put(g, std::make_shared<Image>("photo.png", 192, 128), 400, 150)->filter = FillFilter::Grayscale;
    auto duo = put(g, std::make_shared<Image>("photo.png", 192, 128), 650, 150);
    duo->filter = FillFilter::Duotone;
    duo->duotoneDark = {0.1, 0.1, 0.35, 1};
    duo->duotoneLight = {1, 0.9, 0.3, 1};
    // The same colour both ways gives a flat silhouette.
    auto flat = put(g, std::make_shared<Image>("pic.png", 128, 128), 900, 150);
    flat->filter = FillFilter::Duotone;
    flat->duotoneDark = flat->duotoneLight = {0.3, 0.7, 0.4, 1};
    // A plain fill with no picture, so the filter must work on solid colours too.
    auto greyRect = box(g, 1130, 150, 128, 128, {0.9, 0.2, 0.2, 1});
    greyRect->filter = FillFilter::Grayscale;
    // Blend modes over a two-tone backdrop.
    box(g, 640, 500, 1200, 300, {0.25, 0.3, 0.45, 1});
    box(g, 640, 575, 1200, 150, {0.85, 0.8, 0.7, 1});
    const BlendMode modes[4] = {BlendMode::Normal, BlendMode::Add, BlendMode::Multiply, BlendMode::Screen};
    // The circles reach from y = 410 to 590 and the backdrop changes from dark to light at y =
    // 500, so each mode is seen over both tones. Centres 270 apart with a diameter of 180 keep the
    // modes from mixing.
    for (int i = 0; i < 4; ++i) {
        auto c = put(g, std::make_shared<Circle>(90), 230 + i * 270, 500);
        c->setFillColor(0.9, 0.4, 0.1);
        c->blendMode = modes[i];
    }
}

void buildText(Runtime& rt, const GroupPtr& g) {
    auto title =
        put(g,
            std::make_shared<Text>(
                rt.host(), TextOptions{.text = "Tarrik Zuve", .font = Text::kSystemFontBold, .fontSize = 64}),
            640, 80);
    title->setFillColor(1, 0.85, 0.3);
    auto en = put(
        g,
        std::make_shared<Text>(
            rt.host(), TextOptions{.text = "The quick brown fox jumps over the lazy dog.", .fontSize = 30}),
        640, 170);
    en->setFillColor(1, 1, 1);
    // The adjacent literals join into one string without line breaks, so any breaks come from
    // wrapping at width 700.
    auto vi = put(
        g,
        std::make_shared<Text>(rt.host(), TextOptions{.text = "Tiếng Việt: Chào mừng bạn đến với trò chơi! "
                                                              "Những chú chim nhỏ bay qua hang động, "
                                                              "giữ trứng và cứu đàn.",
                                                      .fontSize = 30,
                                                      .width = 700,
                                                      .align = TextAlign::Center}),
        640, 320);
    vi->setFillColor(0.6, 0.9, 1);
    // Here the line breaks are in the text itself, and the uneven lines show the right alignment.
    auto right =
        put(g,
            std::make_shared<Text>(rt.host(), TextOptions{.text = "Điểm: 1250\nSao: ★★★\nĐặng Ưng Ơn Ấu",
                                                          .font = Text::kSystemFontBold,
                                                          .fontSize = 26,
                                                          .width = 360,
                                                          .align = TextAlign::Right}),
            1000, 520);
    right->setFillColor(0.95, 0.6, 0.8);
    // Takes its height from the laid-out text, so the text must be created first; the outline then
    // shows whether the lines fit their box.
    auto frame = put(g, std::make_shared<Rect>(360, right->height()), 1000, 520);
    frame->setFillColor(0, 0, 0, 0);
    frame->setStrokeColor(1, 1, 1, 0.5);
    frame->strokeWidth = 1;
    // Glyphs from a sheet, tinted by their fill colour, as bitmap texts draw them.
    auto sheet = ImageSheet::grid("sheet.png", 32, 32, 4, 128, 32);
    for (int i = 0; i < 4; ++i) {
        // The same frame each time, so only the tint differs: i = 0 gives (1, 0.3, 0.4), i = 1
        // gives (0.2, 1, 0.4), i = 3 the dim (0.2, 0.3, 0.4).
        auto glyph = put(g, std::make_shared<Image>(sheet, 3, 40, 40), 160 + i * 50, 520);
        glyph->setFillColor(i == 0 ? 1 : 0.2, i == 1 ? 1 : 0.3, i == 2 ? 1 : 0.4);
    }
}

void buildParticles(Runtime& rt, const GroupPtr& g) {
    // The exit door's swirl (its picture left out: the soft dot stands in) and an emitter from an
    // empty record.
    EmitterParams door;
    parseEmitterParams(R"({"emitterType":0,"maxParticles":2000,"duration":-1,"particleLifespan":2,
        "particleLifespanVariance":1,"angle":-204.66,"angleVariance":-360,"speed":59.21,"speedVariance":10,
        "gravityx":0,"gravityy":-0,"radialAcceleration":-30,"radialAccelVariance":-10,
        "tangentialAcceleration":-20,"tangentialAccelVariance":10,"startParticleSize":37,
        "startParticleSizeVariance":10,"finishParticleSize":5.7,"finishParticleSizeVariance":0,
        "startColorRed":0.1566339,"startColorVarianceRed":0.3,"finishColorRed":0,"finishColorVarianceRed":0.38,
        "startColorGreen":0.3466521,"startColorVarianceGreen":0.38,"finishColorGreen":0,"finishColorVarianceGreen":0.46,
        "startColorBlue":0.8047991,"startColorVarianceBlue":0.58,"finishColorBlue":0,"finishColorVarianceBlue":0.34,
        "startColorAlpha":1,"startColorVarianceAlpha":0,"finishColorAlpha":1,"finishColorVarianceAlpha":0.14,
        "textureFileName":"particle/door.png","textureImageData":"","blendFuncSource":770,
        "blendFuncDestination":1,"yCoordFlipped":-1,"absolutePosition":false})",
                       door);
    put(g, ParticleEmitter::create(rt, door), 400, 360);
    put(g, ParticleEmitter::create(rt, {}), 900, 500);
    // A radial emitter: particles circle in towards the point.
    EmitterParams radial;
    // At 90 degrees a second over a lifespan of 2, a particle makes about half a turn on its way
    // from radius 120 to 10.
    radial.emitterType = 1;
    radial.maxParticles = 200;
    radial.particleLifespan = 2;
    radial.maxRadius = 120;
    radial.minRadius = 10;
    radial.rotatePerSecond = 90;
    radial.angleVariance = 180;
    radial.startParticleSize = 14;
    radial.finishParticleSize = 4;
    radial.startColorRed = 1, radial.startColorGreen = 0.5, radial.startColorBlue = 0.2;
    radial.blendFuncDestination = 1;
    put(g, ParticleEmitter::create(rt, radial), 1000, 220);
}

void buildEveryFeature(Runtime& rt, const GroupPtr& g) {
    // Cells run left to right, then down, each 1280 / 3 by 360. Cell 4 starts at 426.67, 360, so
    // its scene's centre 640, 360 lands on 640, 540. The scales differ (1/3 and 1/2), so circles
    // turn into ovals. A cell does not clip: what leaves a scene's area can show in its neighbour.
    auto cell = [&](int i) {
        auto c = std::make_shared<Group>();
        c->x = (i % 3) * 1280 / 3.0, c->y = (i / 3) * 360;
        c->xScale = 1 / 3.0;
        c->yScale = 0.5;
        g->insert(c);
        return c;
    };
    buildTransforms(cell(0));
    buildClipping(cell(1));
    buildMask(cell(2), 60);
    buildFiltersAndBlends(cell(3));
    buildText(rt, cell(4));
    buildParticles(rt, cell(5));
}

} // namespace render_test
