#pragma once
// The game's data files as the resource tools read them: the object catalogue
// (res/data/objects.json) names every size, sheet grid, sequence and sound the tools make, and the
// shared outline sources (tools/levels/terrain/shared.json) the shapes of the hazards.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

namespace tzdata {

// The file's JSON; nothing (and a line on stderr) when it is missing or broken.
inline std::optional<nlohmann::json> readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!in.is_open() || j.is_discarded()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    return j;
}

inline std::filesystem::path cataloguePath(const std::filesystem::path& repo) {
    return repo / "res/data/objects.json";
}
inline std::filesystem::path sharedShapesPath(const std::filesystem::path& repo) {
    return repo / "tools/levels/terrain/shared.json";
}

} // namespace tzdata
