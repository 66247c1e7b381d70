#pragma once
// The game's three folders and the file operations on them.
//
//   documents  save files        $XDG_DATA_HOME/<folder>   (~/.local/share/<folder>)
//   temporary  caches            $XDG_CACHE_HOME/<folder>  (~/.cache/<folder>)
//   resource   shipped data      the build's resource folder (read-only)
//
// <folder> is the program's own folder name (RuntimeConfig::app.folder).
// RuntimeConfig::documentsDir / temporaryDir / resourceDir override the defaults (the command line
// fills them; tests point them at a fresh temporary folder). The writable folders are created with
// mode 0700 the first time something is written there.
//
// Names are relative to their folder and may hold sub-folders ("audio/mp3/bg/main.mp3"); an empty
// name, an absolute path or any ".." part is refused, so outside input can never reach a path
// elsewhere. Every write goes to a temporary file in the same folder, is flushed and then renamed
// over the old file: a write reports success only when all of that succeeded, and a failed write
// leaves the old content untouched.
//
// JSON: decodeJson never throws; a text that is not JSON gives nullopt. nlohmann::json is only
// forward-declared here; include <nlohmann/json.hpp> in the .cpp that uses the values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/runtime/runtime.h"

namespace engine {

enum class Folder { Documents, Temporary, Resource };

// Whether a name may be used inside a folder (see above).
bool isSafeRelativeName(std::string_view name);
// A plain file name: safe, and no sub-folder, no leading dot (downloads, cache entries).
bool isPlainFileName(std::string_view name);

// Writes bytes to path through a temporary file in the same folder (flush, fsync, rename). The file
// is created readable and writable by the owner alone. True only when every step succeeded.
bool writeFileAtomic(const std::string& path, std::string_view bytes);

class Files : public Service {
  public:
    explicit Files(Runtime& rt);

    // The folder's absolute path (no trailing slash).
    std::string folderPath(Folder folder) const;
    // Full path of a name in a folder; nullopt for a refused name.
    std::optional<std::string> pathFor(std::string_view name, Folder folder) const;
    // Creates a writable folder (mode 0700) when missing. False for the resource folder or on failure.
    bool ensureFolder(Folder folder) const;

    // True when a regular file of that name can be opened for reading.
    bool exists(std::string_view name, Folder folder) const;
    std::optional<std::string> readText(std::string_view name, Folder folder) const;
    std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name, Folder folder) const;
    // Atomic replace of the whole file. Refused (false) in the resource folder.
    bool writeText(std::string_view name, std::string_view text, Folder folder) const;
    bool writeBytes(std::string_view name, const std::vector<std::uint8_t>& bytes, Folder folder) const;
    // Deletes a file; true when it existed and is gone. Refused in the resource folder.
    bool remove(std::string_view name, Folder folder) const;

    // The file's JSON value; nullopt when it is missing or does not decode.
    std::optional<nlohmann::json> readJson(std::string_view name, Folder folder) const;
    bool writeJson(std::string_view name, const nlohmann::json& value, Folder folder) const;

  private:
    std::optional<std::string> writablePath(std::string_view name, Folder folder) const;
    Runtime& rt_;
};

// JSON text -> value; nullopt for anything that is not one JSON value. The reason, when asked for,
// names the place where the text broke off ("not JSON at line 3, column 14") and quotes none of it.
std::optional<nlohmann::json> decodeJson(std::string_view text, std::string* error = nullptr);
// $var/folder, or ~/fallback/folder when var is unset or not an absolute path (the XDG rule).
std::string xdgFolder(const char* var, const char* fallback, const std::string& folder);
// Value -> compact JSON text (indent >= 0 pretty-prints). Invalid UTF-8 in strings is replaced, never thrown.
std::string encodeJson(const nlohmann::json& value, int indent = -1);

} // namespace engine
