// System-font texts with a shadow or an outline of copies. The offsets of the copies are the same
// as the bitmap texts' shadows and outlines, so both kinds of text look alike.
#include "libraries/libFunction/text.h"

#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"

namespace libFunction {
namespace {

// The match is exact and case-sensitive; any other word, the empty one included, centres the text.
engine::TextAlign alignOf(const std::string& align) {
    if (align == "left") return engine::TextAlign::Left;
    if (align == "right") return engine::TextAlign::Right;
    return engine::TextAlign::Center;
}

// Only builds and places the text; the caller has to insert it into a group.
engine::TextPtr makeText(const engine::TextOptions& o, double x, double y) {
    auto t = std::make_shared<engine::Text>(rt().host(), o);
    t->x = x, t->y = y;
    return t;
}

} // namespace

// --- one shadow ----------------------------------------------------------------------------------

EmbossedText2::EmbossedText2(const std::string& text, const std::string& font, double fontSize,
                             double offset) {
    anchorChildren = true;
    engine::TextOptions o{.text = text, .font = font, .fontSize = fontSize};
    shadow = makeText(o, offset, offset);
    shadow->setFillColor(0, 0, 0);
    mainText = makeText(o, 0, 0);
}

// The children go in after construction, when a shared_ptr already owns the group;
// shared_from_this cannot be used inside a constructor. The shadow is inserted first so that the
// main text is drawn over it.
EmbossedText2Ptr newEmbossedText2(const std::string& text, const std::string& font, double fontSize,
                                  double offset) {
    auto g = std::make_shared<EmbossedText2>(text, font, fontSize, offset);
    g->insert(g->shadow);
    g->insert(g->mainText);
    return g;
}

void EmbossedText2::setColorText(double r, double g, double b, double a) {
    mainText->setFillColor(r, g, b, a);
}

void EmbossedText2::setColorShadow(double r, double g, double b, double a) {
    shadow->setFillColor(r, g, b, a);
}

void EmbossedText2::setText(const std::string& text) {
    mainText->setText(text);
    shadow->setText(text);
}

// Both texts get the same anchor, so the shadow keeps its offset from the main text whatever the
// anchor is.
void EmbossedText2::anchor(double ax, double ay) {
    anchorX = ax, anchorY = ay;
    for (engine::Text* t : {mainText.get(), shadow.get()})
        t->anchorX = ax, t->anchorY = ay;
}

// --- copies under a main text --------------------------------------------------------------------

SystemLayeredText::SystemLayeredText(const SystemTextOptions& o)
    : options_{.text = o.text,
               .font = o.font,
               .fontSize = o.fontSize,
               .width = o.width,
               .height = o.height,
               .align = alignOf(o.align)} {
    anchorChildren = true;
}

// Replaces the whole group of copies but creates the main text only on the first call. Later calls
// keep that object, and with it the colour and anchor set on it. On a group that is no longer live
// nothing changes.
void SystemLayeredText::rebuild(const std::vector<std::pair<int, int>>& offsets) {
    if (!isLive()) return;
    if (copies) copies->removeSelf();
    copies = std::make_shared<engine::Group>();
    insert(copies);
    engine::TextOptions o = options_;
    // setText changes the text objects and not options_, so the current wording has to be read
    // back from the main text; options_ would bring back the initial one.
    if (mainText) o.text = mainText->text();
    for (auto [i, j] : offsets) {
        auto copy = makeText(o, i, j);
        // The copies need the main text's anchor, or their offsets would be measured from a
        // different point of the text.
        copy->anchorX = anchorX_, copy->anchorY = anchorY_;
        copies->insert(copy);
    }
    tintCopies();
    if (!mainText) {
        mainText = makeText(o, 0, 0);
        insert(mainText);
    }
    // On a second or later build the new copies were inserted after the main text and would cover
    // it without this.
    mainText->toFront();
}

// Assigns the whole remembered colour, alpha included. Without copies it does nothing, and the
// next rebuild applies the colour.
void SystemLayeredText::tintCopies() {
    if (!copies) return;
    for (const auto& c : copies->children())
        c->fill = copyColor_;
}

void SystemLayeredText::setTextColor(double r, double g, double b, double a) {
    if (mainText) mainText->setFillColor(r, g, b, a);
}

void SystemLayeredText::setText(const std::string& text) {
    if (mainText) mainText->setText(text);
    if (!copies) return;
    // The children are held as general display objects, so each is cast to a text before its
    // wording is set. Positions stay as they are, since the offsets do not depend on the wording.
    for (const auto& c : copies->children())
        if (auto t = std::dynamic_pointer_cast<engine::Text>(c)) t->setText(text);
}

void SystemLayeredText::setAnchorText(double ax, double ay) {
    anchorX_ = ax, anchorY_ = ay;
    if (mainText) mainText->anchorX = ax, mainText->anchorY = ay;
    if (!copies) return;
    for (const auto& c : copies->children())
        c->anchorX = ax, c->anchorY = ay;
}

// --- outline and block shadow --------------------------------------------------------------------

StrokeText::StrokeText(const StrokeTextOptions& o) : SystemLayeredText(o) {}

void StrokeText::setStrokeColor(double r, double g, double b, double a) {
    // Remembered as well as applied, so a later setStroke builds its copies in this colour.
    copyColor_ = {r, g, b, a};
    tintCopies();
}

// Every offset costs one text object, and all of them are built anew at each call, so this is far
// dearer than a colour change.
void StrokeText::setStroke(double width) {
    rebuild(libBmf::StrokeText::strokeOffsets(width));
}

// The constructor creates no texts. Until setStroke has run, mainText is null and setText and
// setTextColor have no effect, so build through this function.
StrokeTextPtr newStrokeText(const StrokeTextOptions& options) {
    auto t = std::make_shared<StrokeText>(options);
    t->setStroke(options.strokewidth);
    return t;
}

EmbossedText::EmbossedText(const EmbossedTextOptions& o) : SystemLayeredText(o) {}

void EmbossedText::setEmbossedColor(double r, double g, double b, double a) {
    copyColor_ = {r, g, b, a};
    tintCopies();
}

// Changing the distance or the side discards the old copies; wording, colour and anchor carry over
// through rebuild.
void EmbossedText::setEmbossed(double distance, const std::string& posEmbossed) {
    rebuild(libBmf::EmbossedText::shadowOffsets(distance, posEmbossed));
}

// As with the stroke text, the first setEmbossed call is what creates the main text and its
// copies.
EmbossedTextPtr newEmbossedText(const EmbossedTextOptions& options) {
    auto t = std::make_shared<EmbossedText>(options);
    t->setEmbossed(options.distance, options.posEmbossed);
    return t;
}

} // namespace libFunction
