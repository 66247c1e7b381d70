/*
 * Lays text out lazily into an SDL surface that both measuring and drawing share. Setters store a
 * value and call changed(), which marks the layout stale and raises the version; the next call for
 * width, height or pixels runs layout() once. The host is held weakly and supplies the font.
 */
#include "engine/display/text.h"

#include <SDL_ttf.h>

#include <cmath>

namespace engine {

Text::Text(const HostPtr& host, TextOptions opt) : DisplayObject(Kind::Text), opt_(std::move(opt)) {
    host_ = host;
}

void Text::spreadHost(const std::weak_ptr<DisplayHost>& host) {
    // The base class must take the new host before the layout is marked stale.
    DisplayObject::spreadHost(host);
    changed(); // the new host's fonts lay it out
}

void Text::changed() {
    dirty_ = true;
    ++version_;
}

void Text::setText(const std::string& t) {
    if (!live_ || t == opt_.text) return;
    opt_.text = t;
    changed();
}
void Text::setFont(const std::string& f) {
    if (!live_ || f == opt_.font) return;
    opt_.font = f;
    changed();
}
void Text::setFontSize(double s) {
    if (!live_ || s == opt_.fontSize || s <= 0) return;
    opt_.fontSize = s;
    changed();
}
void Text::setAlign(TextAlign a) {
    if (!live_ || a == opt_.align) return;
    opt_.align = a;
    changed();
}
void Text::setWrapWidth(double w) {
    if (!live_ || w == opt_.width) return;
    opt_.width = std::max(0.0, w);
    changed();
}
void Text::setBoxHeight(double h) {
    if (!live_ || h == opt_.height) return;
    opt_.height = std::max(0.0, h);
    changed();
}

void Text::layout() const {
    if (!dirty_) return;
    // Cleared before the early returns, so a text without host or font stays at 0 by 0 until
    // changed() runs again, and is not retried at each measurement.
    dirty_ = false;
    surface_.reset();
    textW_ = textH_ = 0;
    auto host = host_.lock();
    if (!host) return;
    // Font sizes are whole pixels of at least 1: 16.5 becomes 17 and 0.3 becomes 1.
    int px = std::max(1, static_cast<int>(std::lround(opt_.fontSize)));
    TTF_Font* f = host->font(opt_.font, px);
    if (!f) return;
    if (opt_.text.empty()) {
        // An empty text keeps the height of one line but has no surface.
        textH_ = TTF_FontLineSkip(f);
        return;
    }
    // The font handle can be shared with other texts, so its alignment has to be set before every
    // rendering.
    TTF_SetFontWrappedAlign(f, opt_.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : opt_.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color white{255, 255, 255, 255};
    // Rounded up so the wrap is never narrower than the box: 100.2 becomes 101. Zero breaks lines
    // at line breaks only.
    Uint32 wrap = opt_.width > 0 ? static_cast<Uint32>(std::ceil(opt_.width)) : 0;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, opt_.text.c_str(), white, wrap);
    if (!s) return;
    surface_.reset(s, SDL_FreeSurface);
    textW_ = s->w;
    textH_ = s->h;
}

double Text::width() const {
    layout();
    return opt_.width > 0 ? opt_.width : textW_;
}

double Text::height() const {
    layout();
    return opt_.height > 0 ? opt_.height : textH_;
}

SDL_Surface* Text::pixels() const {
    layout();
    return surface_.get();
}

double Text::pixelsOffsetX() const {
    double room = width() - textW_;
    if (room <= 0) return 0;
    // A 120 wide text in a 200 wide box leaves room 80: 40 when centred, 80 when right-aligned.
    return opt_.align == TextAlign::Center ? room / 2 : opt_.align == TextAlign::Right ? room : 0;
}

} // namespace engine
