#include "engine/display/text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// Open fonts of one runtime, by file and whole pixel size.
class FontLibrary : public Service {
  public:
    explicit FontLibrary(Runtime& rt) : resourceDir_(rt.config().resourceDir) {
        if (TTF_Init() != 0) log(std::string("text: the font library did not start: ") + TTF_GetError());
    }
    ~FontLibrary() override {
        for (auto& [k, f] : fonts_)
            if (f) TTF_CloseFont(f);
        TTF_Quit();
    }
    TTF_Font* font(const std::string& name, int size) {
        std::string file;
        if (name.empty() || name == Text::kSystemFont)
            file = systemFontFile(false);
        else if (name == Text::kSystemFontBold)
            file = systemFontFile(true);
        else if (name[0] == '/' || resourceDir_.empty())
            file = name;
        else
            file = resourceDir_ + "/" + name;
        auto key = std::make_pair(file, size);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file.c_str(), size);
        if (!f) {
            logOnce("font:" + file, "text: font not found, falling back to the system font: " + file);
            if (file != systemFontFile(false)) f = TTF_OpenFont(systemFontFile(false).c_str(), size);
        }
        // Vietnamese marks stack through the shaper; a fixed Latin script keeps runs together.
        if (f) TTF_SetFontScriptName(f, "Latn");
        fonts_.emplace(key, f);
        return f;
    }

  private:
    std::string resourceDir_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

} // namespace

std::string systemFontFile(bool bold) {
    const char* names[] = {bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           bold ? "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"
                                : "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
    for (const char* n : names)
        if (access(n, R_OK) == 0) return n;
    return names[0];
}

Text::Text(TextOptions opt) : DisplayObject(Kind::Text), opt_(std::move(opt)) {}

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
    dirty_ = false;
    surface_.reset();
    textW_ = textH_ = 0;
    if (!Runtime::exists()) return;
    int px = std::max(1, static_cast<int>(std::lround(opt_.fontSize)));
    TTF_Font* f = Runtime::current().service<FontLibrary>().font(opt_.font, px);
    if (!f) return;
    if (opt_.text.empty()) {
        textH_ = TTF_FontLineSkip(f);
        return;
    }
    TTF_SetFontWrappedAlign(f, opt_.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : opt_.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color white{255, 255, 255, 255};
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
    return opt_.align == TextAlign::Center ? room / 2 : opt_.align == TextAlign::Right ? room : 0;
}

} // namespace engine
