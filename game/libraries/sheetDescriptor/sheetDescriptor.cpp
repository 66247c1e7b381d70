/*
 * Builds a SheetDescriptor from a JSON descriptor and the picture lying beside it. Loading gives
 * up at the first structural error, logs a single reason and returns nothing, so a caller never
 * receives a half-filled result. Frames are read first, then checked against the sheet's size,
 * then names are attached, and the picture's path is settled last. The lookups afterwards read
 * only what the load filled in.
 */
#include "libraries/sheetDescriptor/sheetDescriptor.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/numbers.h"
#include "engine/files/files.h"
#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"

namespace game {
using engine::Folder;

std::optional<int> SheetDescriptor::getFrameIndex(const std::string& name) const {
    auto it = frameIndex.find(name);
    return it == frameIndex.end() ? std::nullopt : std::optional<int>(it->second);
}

int SheetDescriptor::playableFrames() const {
    // Without a sheet the count is 0. The scan stops at the first non-empty frame from the end, so
    // gaps in the middle still count: with frames 2, 4 and 5 of five empty, the result is 3.
    int n = sheet ? static_cast<int>(sheet->frames.size()) : 0;
    while (n > 0 && sheet->frames[n - 1].empty())
        --n;
    return n;
}

std::optional<SheetDescriptor> loadSheetDescriptor(const std::string& module) {
    auto& files = rt().service<engine::Files>();
    auto json = files.readJson(module + ".json", Folder::Resource);
    // Returning nullopt from here lets each failure log and leave in one statement, since it
    // converts to the function's optional result.
    auto bad = [&](const char* why) {
        engine::log("sheet: " + module + ": " + why);
        return std::nullopt;
    };
    if (!json || !json->is_object()) return bad("no descriptor");
    // Every entry is looked up with find and checked for its type before it is read.
    auto sheetIt = json->find("sheet");
    if (sheetIt == json->end() || !sheetIt->is_object()) return bad("no frame table");
    const auto& sheet = *sheetIt;
    auto frames = sheet.find("frames");
    if (frames == sheet.end() || !frames->is_array()) return bad("no frame table");
    SheetDescriptor d;
    d.sheet = std::make_shared<engine::ImageSheet>();
    auto num = [](const nlohmann::json& o, const char* k) {
        auto it = o.find(k);
        // A missing or non-numeric field reads as 0 rather than failing the load.
        return it != o.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    for (const auto& f : *frames) {
        // One bad record rejects the whole sheet, because skipping it would shift the number of
        // every later frame.
        if (!f.is_object()) return bad("a frame is not a record");
        engine::SheetFrame fr;
        fr.x = num(f, "x");
        fr.y = num(f, "y");
        fr.width = num(f, "width");
        fr.height = num(f, "height");
        // The key's presence decides this, whatever its value.
        fr.trimmed = f.contains("sourceWidth");
        fr.sourceX = num(f, "sourceX");
        fr.sourceY = num(f, "sourceY");
        fr.sourceWidth = num(f, "sourceWidth");
        fr.sourceHeight = num(f, "sourceHeight");
        d.sheet->frames.push_back(fr); // an empty frame is kept as it is: it holds its number
    }
    // If a size is missing it becomes 0, and the bounds check below then blanks each frame that
    // has a positive extent on that axis.
    d.sheet->sheetContentWidth = num(sheet, "sheetContentWidth");
    d.sheet->sheetContentHeight = num(sheet, "sheetContentHeight");
    // A frame that would read outside the picture is shown as nothing.
    for (auto& fr : d.sheet->frames)
        if (!fr.empty() && (fr.x < 0 || fr.y < 0 || fr.x + fr.width > d.sheet->sheetContentWidth ||
                            fr.y + fr.height > d.sheet->sheetContentHeight))
            fr.width = fr.height = 0;
    // Frame numbers count from 1; one that is not a whole number of that kind names no frame.
    if (auto index = json->find("frameIndex"); index != json->end() && index->is_object())
        for (auto& [name, n] : index->items())
            if (auto number = n.is_number_integer() ? engine::wholeIn<int>(n.get<double>(), 1) : std::nullopt)
                d.frameIndex[name] = *number;
    const std::string& platform = rt().config().platform;
    bool pngOnly = platform == "iPhone OS" || platform == "tvOS";
    for (const char* ext : {".jpg", ".png"}) {
        if (pngOnly && std::string(ext) == ".jpg") continue;
        if (files.exists(module + ext, Folder::Resource)) {
            d.sheet->path = module + ext;
            return d;
        }
    }
    return bad("no picture");
}

} // namespace game
