#pragma once
// The emitter loader: emitter parameters (a JSON object in the particle-designer key set) from a
// data module or from a JSON file, and particle emitters built from them.
//
// Names are cut at every "." and "|". When the second piece is the data-module extension ".mod",
// the first piece names a data module: "particle/door.mod" is the module "particle.door", shipped
// as the resource file "particle/door.json" (a data module is always read from the resource folder,
// whatever folder is given). Any other name is a file read from the folder as it is named
// ("particle/ef_light.json"). Modules and files are read afresh on every call; nothing is kept.
//
// A missing module or file, or text that is not a JSON object, gives an empty record (with one
// console line), and an empty record builds an emitter with the default settings.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/files/files.h"
#include "engine/particles/emitter.h"

namespace particleDesigner {

inline constexpr std::string_view kDataModuleExtension = "mod";

// The parameters under the name, as a JSON object (empty when they cannot be read).
nlohmann::json loadParams(std::string_view name, engine::Folder folder = engine::Folder::Resource);

// An emitter built from the parameters, emitting from the moment it is built. The caller inserts
// it into a group, places it and sets its colour and opacity itself.
engine::EmitterPtr newEmitter(const nlohmann::json& params);
// (A name is never taken for a JSON text: both overloads below win over the record's.)
engine::EmitterPtr newEmitter(const std::string& name, engine::Folder folder = engine::Folder::Resource);
inline engine::EmitterPtr newEmitter(const char* name, engine::Folder folder = engine::Folder::Resource) {
    return newEmitter(std::string(name), folder);
}

// Multiplies the emitter's starting particle size by sx and its finishing size by sy.
void scaleEmitter(engine::ParticleEmitter& emitter, double sx, double sy);

} // namespace particleDesigner
