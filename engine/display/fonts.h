#pragma once
// The open fonts of one runtime, by font file and whole pixel size. The system fonts are DejaVu
// Sans, regular and bold; other names are font files, relative to the resource folder.
#include <map>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/display/host.h"

namespace engine {

class FontLibrary {
  public:
    FontLibrary(std::string resourceDir, OnceLog& onceLog);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A missing font file falls back to the regular system font (and says so once).
    TTF_Font* font(const std::string& name, int pixelSize);

  private:
    std::string resourceDir_;
    OnceLog& onceLog_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

// Font files of the system fonts, found where the DejaVu package puts them.
std::string systemFontFile(bool bold);

} // namespace engine
