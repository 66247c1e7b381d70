// Building, laying out and cutting bitmap texts.
#include "libraries/libBmf/text.h"

#include "engine/display/text.h"
#include "libraries/libBmf/symbols.h"
#include "libraries/utf8/utf8.h"

namespace libBmf {

namespace {

// A space cell takes room without showing.
constexpr double kSpaceAlpha = 0.005;
// Height of a space cell that starts a line (there is no letter before it to match).
constexpr double kBareSpaceHeight = 2;

std::string normalAlign(std::string_view a) {
    if (a == "right" || a == "center") return std::string(a);
    return "left";
}

double alignAnchor(const std::string& a) {
    return a == "right" ? 1 : a == "center" ? 0.5 : 0;
}

double rightEdge(const engine::DisplayObject& o) {
    return o.x + o.width();
}

} // namespace

// Font values fill in for options left out, and base and space are copied into info_, so a later
// setFont leaves them as they are. If no font resolves, the layout is skipped and the text has no
// lines until setFont brings one. The parent gets the text last, already laid out.
TextPtr newText(const TextOptions& o) {
    auto t = std::make_shared<BmfText>(BmfText::Private{});
    t->font_ = o.font.resolve();
    FontInfo fi = t->font_ ? t->font_->info : FontInfo{};
    t->info_ = {o.base.value_or(fi.base), o.space.value_or(fi.space)};
    t->size_ = o.fontSize.value_or(fi.size);
    t->align_ = normalAlign(o.align);
    t->paragraphWidth_ = o.width;
    t->lineHeight_ = o.lineHeight.value_or(fi.lineHeight);
    if (t->font_) t->fullLayout(o.text);
    if (o.parent) o.parent->insert(t);
    return t;
}

BmfText::BmfText(Private) {
    anchorChildren = true;
    addEventListener("finalize", [this](engine::Event&) {
        finalizeText();
        return false;
    });
}

// Both the timers and the callback are moved out of the object before they are used. Code run from
// cancel() or _finalize can thus touch these members without upsetting the loop, and the callback
// cannot run twice if finalizing happens again.
void BmfText::finalizeText() {
    auto timers = std::move(timer);
    timer.clear();
    for (auto& [name, t] : timers)
        if (t) t->cancel();
    if (_finalize) {
        auto fn = std::move(_finalize);
        _finalize = nullptr;
        fn();
    }
}

// --- properties --------------------------------------------------------------------------------

void BmfText::setText(std::string_view value) {
    if (!font_ || !isLive()) return;
    assign(value, false);
}

void BmfText::setFont(const FontRef& f) {
    FontPtr resolved = f.resolve();
    if (!resolved || !isLive()) return;
    font_ = std::move(resolved);
    // The true flag matters here: an unchanged text would otherwise only be restacked by arrange()
    // and keep the old font's pictures. Size, line height and alignment stay as they were.
    assign(std::string(text_), true);
}

void BmfText::setAlign(std::string_view a) {
    align_ = normalAlign(a);
    arrange();
}

void BmfText::setSize(double s) {
    size_ = s;
    arrange();
}

void BmfText::setParagraphWidth(double w) {
    // With w = 300, yScale = 1.5 and xScale = 1 the stored width is 300 x 1.5 = 450. The factor is
    // worked out once, from the scales at the time of the call, so scaling later does not change
    // the wrap width.
    paragraphWidth_ = yScale > xScale ? w * (1 + yScale - xScale) : w;
    if (font_ && isLive()) assign(std::string(text_), true);
}

void BmfText::setLineHeight(double h) {
    lineHeight_ = h;
    arrange();
}

void BmfText::setFillColor(double r, double g, double b, double a) {
    letterFill_ = engine::Color{r, g, b, a};
    for (auto& l : letters_)
        if (!l.isSymbolChat) l->fill = *letterFill_;
}

void BmfText::fillEffect(std::optional<engine::FillFilter> effect, const FillEffectParams& params) {
    if (!effect) return;
    for (auto& l : letters_) {
        l->filter = *effect;
        if (params.dark) l->duotoneDark = *params.dark;
        if (params.light) l->duotoneLight = *params.light;
    }
}

void BmfText::setScale(double sx, double sy) {
    dxScale = xScale = sx;
    dyScale = yScale = sy;
}

void BmfText::setPosition(std::optional<double> px, std::optional<double> py) {
    // A missing coordinate makes the place where the text stands now its rest position as well.
    dx = x = px.value_or(x);
    dy = y = py.value_or(y);
}

// --- assigning a text ----------------------------------------------------------------------------

void BmfText::assign(std::string_view value, bool fromRelayout) {
    // Picks the cheapest way to reach the new text. From "Hel" to "Hello" only "lo" is appended,
    // from "Hello" to "Hel" the end is cut, and "Hello" to "Help" needs a full layout. Lengths are
    // counted in characters, not bytes, because chars_ has one slot for each character laid out.
    if (text_.empty()) return fullLayout(value);
    size_t have = chars_.size(), want = utf8::length(value);
    if (want < have && text_.size() > value.size() &&
        std::string_view(text_).substr(0, utf8::offsetOf(text_, want)) == value)
        return prefixCut(want, value);
    if (want > have && value.substr(0, utf8::offsetOf(value, have)) == text_) {
        // The tail must be taken before text_ is overwritten, because the old text's length marks
        // where it starts. It points into the local copy, which stays put while append() works.
        std::string whole(value);
        std::string_view tail = std::string_view(whole).substr(text_.size());
        text_ = whole;
        append(tail);
        return;
    }
    if (value == text_) {
        if (fromRelayout) return fullLayout(std::string(value));
        return arrange();
    }
    fullLayout(value);
}

void BmfText::fullLayout(std::string_view value) {
    std::string v(value); // value may point into text_
    // Removing a line takes its letters with it.
    while (!lines_.empty()) {
        lines_.back()->removeSelf();
        lines_.pop_back();
    }
    lineBeganBy_.clear();
    letters_.clear();
    chars_.clear();
    // Codes are converted before any layout, so text_ and the slots in chars_ describe the
    // placeholders and not the codes that were passed in.
    text_ = font_->isSymbolChat.value_or(false) ? convertSymbolChat(v) : std::move(v);
    letters_.reserve(text_.size());
    chars_.reserve(text_.size());
    beginLine(false, -1);
    layoutChars(text_);
    arrange();
}

void BmfText::append(std::string_view tail) {
    // Resume on the last line. Only a space cell ending that line can be the wrap point: an earlier
    // space does not count for the new characters.
    if (lines_.empty()) beginLine(false, -1);
    const BmfLine& line = *lines_.back();
    // With no wrap point, a word begun before this call is not carried over: once the line is too
    // wide, the next letter simply starts a new one.
    wrapPoint_ = -1;
    if (line.numChildren() > 0 && !letters_.empty() && letters_.back().isSpace &&
        letters_.back().object == line.children().back() && !lineOver())
        wrapPoint_ = static_cast<int>(letters_.size()) - 1;
    layoutChars(tail);
    arrange();
}

// Walks back from the cut to the last kept character that made a letter, since line breaks and
// dropped spaces made none. Cutting "ab\ncd" to 3 characters skips the break, finds "b" as letter
// 1 and keeps 2 letters. The emptied second line stays because character 2, the break, began it; a
// cut to 2 characters removes it too.
void BmfText::prefixCut(size_t keepChars, std::string_view value) {
    std::string v(value);
    size_t keepLetters = 0;
    for (size_t i = keepChars; i-- > 0;)
        if (chars_[i].letter >= 0) {
            keepLetters = static_cast<size_t>(chars_[i].letter) + 1;
            break;
        }
    while (letters_.size() > keepLetters)
        removeLastLetter();
    // Lines left empty at the end go too, unless a kept character began them (a kept line break).
    while (!lines_.empty() && lines_.back()->numChildren() == 0 &&
           (lineBeganBy_.back() < 0 || static_cast<size_t>(lineBeganBy_.back()) >= keepChars))
        removeLastLine();
    chars_.resize(keepChars);
    text_ = std::move(v);
    arrange();
}

// --- laying out characters -----------------------------------------------------------------------

void BmfText::layoutChars(std::string_view chars) {
    utf8::forEach(chars, [&](const utf8::Char& c) {
        if (c.valid()) layoutOne(c.in(chars)); // ill-formed bytes show nothing
    });
}

void BmfText::layoutOne(std::string_view ch) {
    int charIndex = static_cast<int>(chars_.size());
    // The slot is added before any branch, so a character that makes no letter still has one,
    // holding -1. prefixCut() relies on these indexes matching the text's characters.
    chars_.push_back({});
    if (ch == "\n") {
        beginLine(true, charIndex);
        return;
    }
    if (ch == " ") {
        if (lineOver()) {
            beginLine(false, charIndex); // the space is dropped at the wrap
            return;
        }
        const BmfLine& line = *lines_.back();
        // Taking the height of the letter before it keeps the space from making the line taller,
        // which would shift the line's vertical bounds.
        double h = line.numChildren() ? line.children().back()->height() : kBareSpaceHeight;
        auto cell = std::make_shared<engine::Rect>(info_.space, h);
        cell->alpha = kSpaceAlpha;
        Letter& l = addLetter(cell, " ");
        l.isSpace = true;
        wrapPoint_ = l.index - 1;
        chars_.back().letter = wrapPoint_;
        return;
    }

    std::string key = glyphKey(ch);
    std::string character(ch);
    int frame = font_->frameFor(key);
    if (frame < 0) {
        key = "63";
        character = "?";
        frame = font_->frameFor(key);
    }
    if (lineOver()) {
        // Saved first because beginLine() resets wrapPoint_ to -1.
        int wrap = wrapPoint_;
        beginLine(false, charIndex);
        if (wrap >= 0) {
            // The word after the wrap point moves to the new line, in order, from 0.
            BmfLine& line = *lines_.back();
            for (size_t i = static_cast<size_t>(wrap) + 1; i < letters_.size(); ++i) {
                Letter& moved = letters_[i];
                // Measured before the insert, while the line's last child is still the left
                // neighbour. Afterwards the last child would be the moved letter itself.
                double left = nextLeft(line);
                moved.first_char = line.numChildren() == 0;
                line.insert(moved.object);
                moved->x = left;
            }
        }
    }
    engine::ObjectPtr obj;
    if (frame >= 0) {
        const engine::SheetFrame& f = font_->sheet->frames[frame];
        obj = std::make_shared<engine::Image>(font_->sheet, frame, f.fullWidth(), f.fullHeight());
    } else {
        // A font without even "?": keep the letter's place with an invisible cell.
        obj = std::make_shared<engine::Rect>(info_.space, kBareSpaceHeight);
        obj->alpha = kSpaceAlpha;
    }
    bool symbol = font_->isSymbolChat.value_or(false) && isSymbolChatKey(key);
    Letter& l = addLetter(obj, std::move(character));
    l.isSymbolChat = symbol;
    // Takes back the tint that addLetter() has just given the picture from letterFill_.
    if (symbol) l->fill = {1, 1, 1, 1};
    chars_.back().letter = l.index - 1;
}

// Puts the object at the right end of the last line, so a line must exist already. The returned
// reference points into letters_ and holds only until the next letter is added or removed.
Letter& BmfText::addLetter(engine::ObjectPtr obj, std::string character) {
    BmfLine& line = *lines_.back();
    obj->anchorX = 0;
    obj->anchorY = 0.5;
    obj->x = nextLeft(line);
    obj->y = 0;
    if (letterFill_) obj->fill = *letterFill_;
    Letter l;
    l.first_char = line.numChildren() == 0;
    line.insert(obj);
    l.object = std::move(obj);
    l.character = std::move(character);
    l.index = static_cast<int>(letters_.size()) + 1;
    letters_.push_back(std::move(l));
    return letters_.back();
}

double BmfText::nextLeft(const BmfLine& line) const {
    if (line.numChildren() == 0) return 0;
    return rightEdge(*line.children().back()) + info_.base;
}

// Turns the wrap width into font units, in which the letters are placed. For a width of 300 at
// size 50 with a font of size 100 the lines are drawn at half scale, so 600 font units fit.
// paragraphWidth_ must be set; lineOver() checks that first.
double BmfText::limit() const {
    double fontSize = font_ ? font_->info.size : FontInfo{}.size;
    return size_ > 0 ? *paragraphWidth_ * fontSize / size_ : *paragraphWidth_;
}

bool BmfText::lineOver() const {
    if (!paragraphWidth_ || lines_.empty()) return false;
    const BmfLine& line = *lines_.back();
    if (line.numChildren() == 0) return false;
    double width = rightEdge(*line.children().back()) - line.children().front()->x;
    return width > limit();
}

// lines_ and lineBeganBy_ must grow and shrink together, as prefixCut() reads them side by side.
// The wrap point is cleared because its space cell stands on an earlier line.
void BmfText::beginLine(bool lineDown, int byChar) {
    auto line = std::make_shared<BmfLine>();
    line->anchorChildren = true;
    line->index = static_cast<int>(lines_.size()) + 1;
    line->isLineDown = lineDown;
    insert(line);
    lines_.push_back(line);
    lineBeganBy_.push_back(byChar);
    wrapPoint_ = -1;
}

// Leaves chars_ and text_ alone, so the caller has to bring them in step afterwards: prefixCut()
// resizes them, clearLines() assigns the rebuilt text.
void BmfText::removeLastLine() {
    LinePtr line = lines_.back();
    lines_.pop_back();
    lineBeganBy_.pop_back();
    // Its letters are the last ones of the text.
    while (!letters_.empty() && letters_.back()->parent() == line.get())
        removeLastLetter();
    line->removeSelf();
}

void BmfText::removeLastLetter() {
    letters_.back()->removeSelf();
    letters_.pop_back();
}

// --- stacking, scaling, alignment ----------------------------------------------------------------

void BmfText::arrange() {
    double fontSize = font_ ? font_->info.size : FontInfo{}.size;
    double scale = fontSize != 0 ? size_ / fontSize : 1;
    double n = static_cast<double>(lines_.size());
    double ax = alignAnchor(align_);
    for (size_t i = 0; i < lines_.size(); ++i) {
        BmfLine& line = *lines_[i];
        line.anchorX = ax;
        line.anchorY = 0.5;
        line.x = 0;
        // Spreads the lines evenly around 0. With lineHeight_ = 40, three lines land at -80, 0 and
        // 80, two at -40 and 40, and a single one at 0. The spacing does not depend on the text
        // size.
        line.y = (static_cast<double>(i + 1) - (n + 1) / 2) * 2 * lineHeight_;
        line.xScale = line.yScale = scale;
    }
}

// --- cutting lines -------------------------------------------------------------------------------

bool BmfText::clearLines(int n) {
    if (!isLive() || n < 1 || n > static_cast<int>(lines_.size())) return false;
    while (static_cast<int>(lines_.size()) >= n)
        removeLastLine();
    std::string rebuilt;
    size_t next = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        for (size_t k = 0; k < lines_[i]->numChildren() && next < letters_.size(); ++k)
            rebuilt += letters_[next++].character;
        if (i + 1 < lines_.size() && lines_[i + 1]->isLineDown) rebuilt += '\n';
    }
    if (font_) assign(rebuilt, false);
    return true;
}

bool setTextOf(engine::DisplayObject& object, std::string_view text) {
    if (auto* b = dynamic_cast<BmfText*>(&object)) {
        b->setText(text);
        return true;
    }
    if (auto* t = dynamic_cast<engine::Text*>(&object)) {
        t->setText(std::string(text));
        return true;
    }
    return false;
}

} // namespace libBmf
