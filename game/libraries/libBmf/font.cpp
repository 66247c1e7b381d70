// The font registry and the font descriptors.
//
// A font is a picture "<path>.png" and a descriptor "<path>.json" beside it:
//   { "sheet": { "frames": [ {"x":..,"y":..,"width":..,"height":..}, ... ] },
//     "frameIndex": { "65": 34, ... },                 glyph key -> frame number, from 1
//     "info": { "lineHeight":.., "base":.., "space":.., "size":.. } }    optional, each entry too
// A frame may carry the trim of a packed sheet (sourceX, sourceY, sourceWidth, sourceHeight).
#include <cmath>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/numbers.h"
#include "engine/files/files.h"
#include "engine/runtime/runtime.h"
#include "libraries/libBmf/font.h"
#include "libraries/runtime/runtime.h"

namespace libBmf {

namespace {

using nlohmann::json;

struct Descriptor {
    std::vector<engine::SheetFrame> frames;
    double sheetWidth = 0, sheetHeight = 0; // the size the frames refer to; 0: the picture's
    std::unordered_map<std::string, int> mapping;
    FontInfo info;
};

// Fonts and descriptors of one run. A descriptor is read once by its path; loading the same path
// again makes a new sheet and font from it.
class Registry : public engine::Service {
  public:
    explicit Registry(engine::Runtime&) {}
    std::map<std::string, FontPtr> fonts;
    std::map<std::string, std::shared_ptr<const Descriptor>> descriptors;
};

Registry& registry() {
    return rt().service<Registry>();
}

double number(const json& obj, const char* key, double fallback) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : fallback;
}

std::shared_ptr<const Descriptor> parseDescriptor(const json& doc, std::string& error) {
    if (!doc.is_object()) return error = "not a JSON object", nullptr;
    auto sheet = doc.find("sheet");
    const json* frames = nullptr;
    if (sheet != doc.end() && sheet->is_object())
        if (auto it = sheet->find("frames"); it != sheet->end() && it->is_array()) frames = &*it;
    if (!frames) return error = "no sheet.frames list", nullptr;
    auto index = doc.find("frameIndex");
    if (index == doc.end() || !index->is_object()) return error = "no frameIndex record", nullptr;

    auto d = std::make_shared<Descriptor>();
    d->sheetWidth = number(*sheet, "sheetContentWidth", 0);
    d->sheetHeight = number(*sheet, "sheetContentHeight", 0);
    for (const json& f : *frames) {
        engine::SheetFrame fr;
        if (f.is_object()) {
            fr.x = number(f, "x", 0);
            fr.y = number(f, "y", 0);
            fr.width = number(f, "width", 0);
            fr.height = number(f, "height", 0);
            if (f.contains("sourceWidth") && f.contains("sourceHeight")) {
                fr.trimmed = true;
                fr.sourceX = number(f, "sourceX", 0);
                fr.sourceY = number(f, "sourceY", 0);
                fr.sourceWidth = number(f, "sourceWidth", fr.width);
                fr.sourceHeight = number(f, "sourceHeight", fr.height);
            }
        }
        d->frames.push_back(fr); // a frame that is not a record stays empty: never drawn
    }
    // Frame numbers count from 1 (frameFor subtracts one): anything else names no glyph.
    for (auto it = index->begin(); it != index->end(); ++it)
        if (auto n = it->is_number_integer() ? engine::wholeIn<int>(it->get<double>(), 1) : std::nullopt)
            d->mapping[it.key()] = *n;
    if (auto info = doc.find("info"); info != doc.end() && info->is_object()) {
        d->info.lineHeight = number(*info, "lineHeight", d->info.lineHeight);
        d->info.base = number(*info, "base", d->info.base);
        d->info.space = number(*info, "space", d->info.space);
        d->info.size = number(*info, "size", d->info.size);
    }
    return d;
}

} // namespace

int BmfFont::frameFor(std::string_view key) const {
    auto it = mapping.find(std::string(key));
    if (it == mapping.end()) return -1;
    int frame = it->second - 1;
    return frame >= 0 && frame < static_cast<int>(frames.size()) ? frame : -1;
}

std::map<std::string, FontPtr>& font() {
    return registry().fonts;
}

FontPtr loadFont(const std::string& name, const std::string& path, std::optional<bool> isSymbolChat) {
    Registry& reg = registry();
    auto& cached = reg.descriptors[path];
    if (!cached) {
        auto doc = rt().service<engine::Files>().readJson(path + ".json", engine::Folder::Resource);
        std::string error = "missing or not JSON";
        if (doc) cached = parseDescriptor(*doc, error);
        if (!cached) {
            reg.descriptors.erase(path);
            engine::log("bitmap font \"" + name + "\": cannot read " + path + ".json (" + error + ")");
            return nullptr;
        }
    }
    auto f = std::make_shared<BmfFont>();
    f->name = path;
    f->frames = cached->frames;
    f->mapping = cached->mapping;
    f->info = cached->info;
    f->isSymbolChat = isSymbolChat;
    f->sheet = std::make_shared<engine::ImageSheet>();
    f->sheet->path = path + ".png";
    f->sheet->frames = cached->frames;
    f->sheet->sheetContentWidth = cached->sheetWidth;
    f->sheet->sheetContentHeight = cached->sheetHeight;
    reg.fonts[name] = f;
    return f;
}

const std::vector<ShippedFont>& shippedFonts() {
    static const std::vector<ShippedFont> fonts = {
        {"Arial", "bitfont/arial"},
        {"Arial Bold", "bitfont/arial_bold"},
        {"UVN DaLat", "bitfont/uvn_dalat"},
        {"UVN ThangVu", "bitfont/uvn_thangvu"},
        {"UVN ButLong", "bitfont/uvn_butlong"},
        {"UVN ButLong2", "bitfont/uvn_butlong2"},
    };
    return fonts;
}

void loadFonts(const std::vector<ShippedFont>& fonts) {
    Registry& reg = registry();
    // The texts are read here; decoding and parsing them need nothing of the runtime.
    std::vector<std::optional<std::string>> texts;
    std::vector<std::shared_ptr<const Descriptor>> parsed(fonts.size());
    for (const auto& f : fonts)
        texts.push_back(reg.descriptors.count(f.path)
                            ? std::nullopt
                            : rt().service<engine::Files>().readText(std::string(f.path) + ".json",
                                                                     engine::Folder::Resource));
    std::vector<std::thread> decoders;
    for (size_t i = 0; i < fonts.size(); ++i)
        if (texts[i])
            decoders.emplace_back([&, i] {
                std::string error;
                if (auto doc = engine::decodeJson(*texts[i])) parsed[i] = parseDescriptor(*doc, error);
            });
    for (auto& t : decoders)
        t.join();
    for (size_t i = 0; i < fonts.size(); ++i)
        if (parsed[i]) reg.descriptors.emplace(fonts[i].path, parsed[i]);
    // What failed is read again, and said, by loadFont.
    for (const auto& f : fonts)
        loadFont(f.name, f.path);
}

FontPtr FontRef::resolve() const {
    if (ptr) return ptr;
    if (!name) return nullptr;
    auto& fonts = font();
    auto it = fonts.find(*name);
    if (it != fonts.end()) return it->second;
    rt().logOnce("bmf-font:" + *name, "bitmap text: no font registered as \"" + *name + "\"");
    return nullptr;
}

std::string glyphKey(std::string_view character) {
    std::string key;
    for (unsigned char b : character)
        key += std::to_string(b);
    return key;
}

std::string numberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.14g", value);
    return buf;
}

} // namespace libBmf
