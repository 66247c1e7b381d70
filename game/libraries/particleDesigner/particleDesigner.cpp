/*
 * Turns the name of a particle settings source into an emitter. The name is split into pieces, and
 * the second decides whether a data module or a plain file is read; the JSON text is then decoded
 * and parsed over the default settings. A source that is missing or malformed yields an empty
 * object, so the caller gets an emitter with default settings instead of an error. Nothing is
 * cached between calls.
 */
#include "libraries/particleDesigner/particleDesigner.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"

namespace particleDesigner {
namespace {

// Empty pieces are dropped: "fx/fire.json" gives "fx/fire" and "json", and "a..b" gives two
// pieces. The views point into name, which must outlive them.
std::vector<std::string_view> pieces(std::string_view name) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is stored too.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '.' && name[i] != '|') continue;
        if (i > start) out.push_back(name.substr(start, i - start));
        start = i + 1;
    }
    return out;
}

// A data module "a.b" is the resource file "a/b.json": the module path with its dots as folders.
std::string dataModuleFile(std::string module) {
    for (char& c : module)
        if (c == '.') c = '/';
    return module + ".json";
}

nlohmann::json decodeObject(const std::optional<std::string>& text, const std::string& what) {
    if (!text) {
        engine::log("particleDesigner: " + what + " is missing; the emitter takes the default settings");
        return nlohmann::json::object();
    }
    auto value = engine::decodeJson(*text);
    if (!value || !value->is_object()) {
        engine::log("particleDesigner: " + what +
                    " is not a JSON object; the emitter takes the default settings");
        return nlohmann::json::object();
    }
    return std::move(*value);
}

} // namespace

nlohmann::json loadParams(std::string_view name, engine::Folder folder) {
    auto parts = pieces(name);
    // A name without an extension gives the defaults, with no log entry.
    if (parts.size() < 2) return nlohmann::json::object();
    const auto& files = rt().service<engine::Files>();
    // Only the second piece counts, so "fire.v2.json" is judged by "v2". A data module ignores
    // folder and is read from the resources: "fx/fire" becomes "fx.fire" for the log and
    // "fx/fire.json" for reading.
    if (parts[1] == kDataModuleExtension) {
        std::string module(parts[0]);
        for (char& c : module)
            if (c == '/') c = '.';
        // Read afresh each time: a data module is never kept after it has given its parameters.
        return decodeObject(files.readText(dataModuleFile(module), engine::Folder::Resource),
                            "the data module \"" + module + "\"");
    }
    return decodeObject(files.readText(name, folder), "the file \"" + std::string(name) + "\"");
}

engine::EmitterPtr newEmitter(const nlohmann::json& params) {
    engine::EmitterParams p;
    engine::parseEmitterParams(params, p); // anything but an object leaves the defaults
    return engine::ParticleEmitter::create(rt(), std::move(p));
}

engine::EmitterPtr newEmitter(const std::string& name, engine::Folder folder) {
    return newEmitter(loadParams(name, folder));
}

void scaleEmitter(engine::ParticleEmitter& emitter, double sx, double sy) {
    emitter.scaleSizes(sx, sy);
}

} // namespace particleDesigner
