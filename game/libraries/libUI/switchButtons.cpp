// The buttons that switch between two looks. No screen builds them; they share the main button's
// handler and ending.
#include "libraries/libUI/switchButtons.h"

#include "libraries/libFunction/libFunction.h"
#include "libraries/libUI/buttonFace.h"

namespace libUI {
using namespace engine;
using namespace detail;

namespace {

// Shows the first of a pair for index 1 and the second for 2; other indexes change nothing.
bool showOneOf(int index, const ObjectPtr& first, const ObjectPtr& second) {
    // The result tells setButtonAtIndex whether the index was valid. A null member is skipped, so
    // a pair with one look missing still switches the other.
    if (index != 1 && index != 2) return false;
    if (first) first->isVisible = index == 1;
    if (second) second->isVisible = index == 2;
    return true;
}

// The two pictures of a button, each drawn widthImage x heightImage at the given place.
void addPictures(UIButton& b, const ButtonOptions& o, ObjectPtr& one, ObjectPtr& two, double x, double y) {
    // Each path is paired with the address of the caller's member, so the loop fills image1 and
    // image2 directly. An empty path leaves its member null.
    for (auto [path, slot] : {std::pair{&o.image1, &one}, std::pair{&o.image2, &two}}) {
        if (path->empty()) continue;
        auto img = std::make_shared<Image>(detail::pictureIn(*path, o.baseDir), o.widthImage, o.heightImage);
        img->x = x;
        img->y = y;
        if (o.imageColor) img->fill = *o.imageColor;
        b.insert(img);
        *slot = img;
    }
}

} // namespace

void UIButtonTwoText::setText(const std::optional<std::string>& t1, const std::optional<std::string>& t2) {
    // A text left out keeps the label's present wording, and a label that was never made is not
    // created here.
    if (t1 && text1) text1->setText(*t1);
    if (t2 && text2) text2->setText(*t2);
}

void UIButtonTwoText::setTextAtIndex(int index) {
    showOneOf(index, text1, text2);
}

void UIButtonTwoText::setScale(std::optional<double> sx, std::optional<double> sy) {
    // With a single argument the other axis goes back to 1: setScale(0.5) gives 0.5 by 1, whatever
    // the scale was before.
    libFunction::setScale(*this, sx.value_or(1), sy.value_or(1));
}

// Both labels take the same offsets, so they replace each other in one spot. A label is made just
// for a text that was given.
ButtonTwoTextPtr newButtonTwoText(const ButtonOptions& o) {
    auto b = std::make_shared<UIButtonTwoText>();
    buildFace(*b, o, Face::TwoText);
    if (o.text1) b->text1 = makeLabel(*b, o, *o.text1, o.textOffsetX, o.textOffsetY);
    if (o.text2) b->text2 = makeLabel(*b, o, *o.text2, o.textOffsetX, o.textOffsetY);
    b->setTextAtIndex(1);
    finish(b, o);
    return b;
}

void UIButtonTwoImage::setImageAtIndex(int index) {
    showOneOf(index, image1, image2);
}

std::shared_ptr<UIButtonTwoImage> newButtonTwoImage(const ButtonOptions& o) {
    auto b = std::make_shared<UIButtonTwoImage>();
    buildFace(*b, o, Face::Plain);
    addPictures(*b, o, b->image1, b->image2, 0, 0);
    // Set once to the first picture; setImageAtIndex changes visibility and leaves this pointer
    // alone.
    b->image = b->image1;
    b->anchorChildren = true; // centred on its content
    b->setImageAtIndex(1);
    finish(b, o);
    return b;
}

void UIButtonFromObject::setObjectAtIndex(int index) {
    // Requires the full pair, so a button made with a single object ignores index changes.
    if (object1 && object2) showOneOf(index, object1, object2);
}

std::shared_ptr<UIButtonFromObject> newButtonFromObject(const ButtonOptions& o) {
    auto b = std::make_shared<UIButtonFromObject>();
    buildFace(*b, o, Face::Plain);
    // Half a pair counts as none: with object2 missing, object1 is neither stored nor inserted,
    // and the single object is kept instead.
    if (o.object1 && o.object2) {
        b->object1 = o.object1;
        b->object2 = o.object2;
        b->insert(o.object1);
        b->insert(o.object2);
    } else {
        b->object = o.object; // kept, not shown
    }
    b->anchorChildren = true;
    b->setObjectAtIndex(1);
    finish(b, o);
    return b;
}

void UIButtonDouble::setButtonAtIndex(int index) {
    // Pictures go first and their result guards the labels, so index 3 leaves both pairs alone.
    // Missing pictures do not stop the labels, since the result depends on the index alone.
    if (!showOneOf(index, image1, image2)) return;
    setTextAtIndex(index);
}

// Unlike the two-text button, each label has its own offsets here, while the two pictures share
// one place.
std::shared_ptr<UIButtonDouble> newButtonDouble(const ButtonOptions& o) {
    auto b = std::make_shared<UIButtonDouble>();
    buildFace(*b, o, Face::TwoText);
    addPictures(*b, o, b->image1, b->image2, o.imageOffsetX, o.imageOffsetY);
    if (o.text1) b->text1 = makeLabel(*b, o, *o.text1, o.text1OffsetX, o.text1OffsetY);
    if (o.text2) b->text2 = makeLabel(*b, o, *o.text2, o.text2OffsetX, o.text2OffsetY);
    b->setButtonAtIndex(1);
    finish(b, o);
    return b;
}

void UITwoText::setTextAtIndex(int index) {
    showOneOf(index, text1, text2);
}

void UITwoText::setScale(std::optional<double> sx, std::optional<double> sy) {
    // Missing values are passed on as missing, not turned into 1 as UIButtonTwoText does.
    libFunction::setScale(*this, sx, sy);
}

void UITwoText::setPosition(std::optional<double> px, std::optional<double> py) {
    libFunction::setPosition(*this, px, py);
}

std::shared_ptr<UITwoText> newTwoText(const ButtonOptions& o) {
    auto t = std::make_shared<UITwoText>();
    // A missing text becomes an empty one, so setTextAtIndex has two labels to switch between even
    // when one has no wording.
    t->text1 = makeLabel(*t, o, o.text1.value_or(""), 0, 0);
    t->text2 = makeLabel(*t, o, o.text2.value_or(""), 0, 0);
    t->anchorChildren = true;
    t->setTextAtIndex(1);
    // This group is no button and skips buildFace and finish, so scale and position are applied
    // here.
    t->setScale(o.xScale, o.yScale);
    t->setPosition(o.x, o.y);
    return t;
}

} // namespace libUI
