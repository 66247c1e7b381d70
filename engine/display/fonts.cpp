/*
 * Turns a font name and pixel size into an open SDL_ttf handle and keeps it until the library is
 * destroyed. A name is first resolved to a file, and the cache is keyed by that file and the size,
 * so "" and "systemFont" share one entry. The library owns the handles: callers must neither close
 * them nor use them after its destruction.
 */
#include "engine/display/fonts.h"

#include <SDL_ttf.h>

#include <unistd.h>

#include "engine/display/text.h"

namespace engine {

FontLibrary::FontLibrary(std::string resourceDir, OnceLog& onceLog)
    : resourceDir_(std::move(resourceDir)), onceLog_(onceLog) {
    if (TTF_Init() != 0) log(std::string("text: the font library did not start: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    // SDL_ttf may shut down only after its fonts are closed.
    TTF_Quit();
}

TTF_Font* FontLibrary::font(const std::string& name, int size) {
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
        onceLog_.print("font:" + file, "text: font not found, falling back to the system font: " + file);
        // If the regular system font itself failed, a second attempt would fail too.
        if (file != systemFontFile(false)) f = TTF_OpenFont(systemFontFile(false).c_str(), size);
    }
    // Vietnamese marks stack through the shaper; a fixed Latin script keeps runs together.
    if (f) TTF_SetFontScriptName(f, "Latn");
    // A null is stored as well, so a failed font is not looked for on disk at each request.
    fonts_.emplace(key, f);
    return f;
}

std::string systemFontFile(bool bold) {
    const char* names[] = {bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           bold ? "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"
                                : "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
    for (const char* n : names)
        if (access(n, R_OK) == 0) return n;
    return names[0];
}

} // namespace engine
