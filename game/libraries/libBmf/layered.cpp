// Shadowed and outlined bitmap texts.
#include "libraries/libBmf/layered.h"

#include <cmath>

namespace libBmf {

namespace {

// Drops the fraction, then the sign: 2.7 and -2.7 both give 2, and 0.9 gives 0. The callers rely
// on a result of zero or more to build ranges that run upwards.
int wholeUnits(double v) {
    return static_cast<int>(std::fabs(std::trunc(v)));
}

// Both ends are included, so block(0, 2, 0, 2) gives 9 offsets and block(0, 0, 0, 0) gives the
// single offset (0, 0).
std::vector<std::pair<int, int>> block(int i0, int i1, int j0, int j1) {
    std::vector<std::pair<int, int>> out;
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j)
            out.emplace_back(i, j);
    return out;
}

// A template because the shadow and outline options share these field names but not a type.
// Designated initializers must stay in the order TextOptions declares its fields.
template <class O> TextOptions textOptions(const O& o) {
    return {.text = o.text,
            .font = o.font,
            .fontSize = o.fontSize,
            .align = o.align,
            .width = o.width,
            .lineHeight = o.lineHeight,
            .base = o.base,
            .space = o.space};
}

} // namespace

// --- shared ------------------------------------------------------------------------------------

void LayeredText::buildCopies(const std::vector<std::pair<int, int>>& offsets) {
    // The copies are replaced as a whole group, so a new distance or width leaves none of the old
    // ones behind.
    if (stroke_txt) stroke_txt->removeSelf();
    stroke_txt = std::make_shared<engine::Group>();
    insert(stroke_txt);
    TextOptions o = options_;
    // setText does not write to options_, so on a rebuild the text now shown is taken from
    // mainText; options_ would bring back the one given at creation.
    if (mainText) o.text = mainText->text();
    for (auto [i, j] : offsets) {
        TextPtr copy = newText(o);
        copy->x = i;
        copy->y = j;
        stroke_txt->insert(copy);
    }
    // New copies know nothing of copyColor_. This pass colours them and, through forEachCopy,
    // hides their space cells.
    tintCopies();
    // The new group was inserted above the main text, which has to return to the front. On the
    // first build there is no main text yet; makeMainText inserts it on top later.
    if (mainText) mainText->toFront();
}

// Spaces are hidden after fn has run, so that letters fn leaves behind, as after a change of text,
// are covered too. Changes to the copies should go through here for that reason.
void LayeredText::forEachCopy(const std::function<void(BmfText&)>& fn) {
    if (!stroke_txt) return;
    for (const auto& c : stroke_txt->children()) {
        auto t = std::dynamic_pointer_cast<BmfText>(c);
        if (!t) continue;
        fn(*t);
        // A space cell barely shows on its own, but dozens of copies stacked on one spot add up to a
        // visible box; the copies' cells need only take room.
        for (const auto& l : t->letter())
            if (l.isSpace) l->alpha = 0;
    }
}

void LayeredText::tintCopies() {
    forEachCopy([&](BmfText& t) { t.setFillColor(copyColor_.r, copyColor_.g, copyColor_.b, copyColor_.a); });
}

void LayeredText::makeMainText() {
    mainText = newText(options_);
    mainText->setFillColor(1, 1, 1);
    insert(mainText);
}

void LayeredText::setText(std::string_view value) {
    if (mainText) mainText->setText(value);
    forEachCopy([&](BmfText& t) { t.setText(value); });
}

// Colours the main text only; the copies take theirs from copyColor_.
void LayeredText::setFillColor(double r, double g, double b, double a) {
    if (mainText) mainText->setFillColor(r, g, b, a);
}

// The copies are cut along with the main text to keep the layers matching, but the result is the
// main text's alone, false when there is none.
bool LayeredText::clearLines(int n) {
    forEachCopy([&](BmfText& t) { t.clearLines(n); });
    return mainText && mainText->clearLines(n);
}

// Each axis is written to both of its fields. An axis left out keeps its scale, yet its dxScale or
// dyScale is still set to match; setPosition works the same way.
void LayeredText::setScale(std::optional<double> sx, std::optional<double> sy) {
    dxScale = xScale = sx.value_or(xScale);
    dyScale = yScale = sy.value_or(yScale);
}

void LayeredText::setPosition(std::optional<double> px, std::optional<double> py) {
    dx = x = px.value_or(x);
    dy = y = py.value_or(y);
}

// --- shadow --------------------------------------------------------------------------------------

std::vector<std::pair<int, int>> EmbossedText::shadowOffsets(double distance, const std::string& direction) {
    // The copies fill the whole way from the text to the far offset, so the shadow is joined to
    // the letters. Distance 3 with "topleft" runs from -3 to 0 on both axes, 16 copies;
    // "centerright" makes 4. "top" means negative y.
    int d = wholeUnits(distance);
    if (direction == "topleft") return block(-d, 0, -d, 0);
    if (direction == "topcenter") return block(0, 0, -d, 0);
    if (direction == "topright") return block(0, d, -d, 0);
    if (direction == "centerleft") return block(-d, 0, 0, 0);
    if (direction == "centerright") return block(0, d, 0, 0);
    if (direction == "bottomleft") return block(-d, 0, 0, d);
    if (direction == "bottomcenter") return block(0, 0, 0, d);
    // "bottomright" and any unknown direction end here.
    return block(0, d, 0, d);
}

// Only stores the options; newEmbossedText builds the layers once the object is held by a
// shared_ptr.
EmbossedText::EmbossedText(Private, const EmbossedOptions& o) {
    options_ = textOptions(o);
}

std::shared_ptr<EmbossedText> newEmbossedText(const EmbossedOptions& o) {
    auto t = std::make_shared<EmbossedText>(EmbossedText::Private{}, o);
    t->buildCopies(EmbossedText::shadowOffsets(o.distance, o.posEmbossed));
    t->makeMainText();
    return t;
}

void EmbossedText::setEmbossedColor(double r, double g, double b, double a) {
    // Kept as well as applied, so that copies rebuilt by setEmbossed get the same colour.
    copyColor_ = {r, g, b, a};
    tintCopies();
}

void EmbossedText::setEmbossed(double distance, const std::string& direction) {
    if (isLive()) buildCopies(shadowOffsets(distance, direction));
}

// --- outline -------------------------------------------------------------------------------------

std::vector<std::pair<int, int>> StrokeText::strokeOffsets(double width) {
    // A full square around the text, centre included: width 2 gives 5 by 5, 25 copies, and width 4
    // already 81. Each is a complete text, so cost grows with the square of the width.
    int w = wholeUnits(width);
    return block(-w, w, -w, w);
}

StrokeText::StrokeText(Private, const StrokeOptions& o) {
    options_ = textOptions(o);
}

std::shared_ptr<StrokeText> newStrokeText(const StrokeOptions& o) {
    auto t = std::make_shared<StrokeText>(StrokeText::Private{}, o);
    t->buildCopies(StrokeText::strokeOffsets(o.strokewidth));
    t->makeMainText();
    return t;
}

void StrokeText::setStrokeColor(double r, double g, double b, double a) {
    copyColor_ = {r, g, b, a};
    tintCopies();
}

void StrokeText::setStroke(double width) {
    if (isLive()) buildCopies(strokeOffsets(width));
}

// An anchor of 0.5 moves nothing; ax 0 moves a text 100 wide by 50 to the right, ax 1 by 50 to the
// left. Main text and copies are each shifted by their own bounds.
void StrokeText::setAnchor(double ax, double ay) {
    auto shift = [&](engine::DisplayObject& o) {
        engine::Bounds b = o.contentBounds();
        o.x += (0.5 - ax) * b.width();
        o.y += (0.5 - ay) * b.height();
    };
    if (mainText) shift(*mainText);
    if (stroke_txt)
        for (const auto& c : stroke_txt->children())
            shift(*c);
}

} // namespace libBmf
