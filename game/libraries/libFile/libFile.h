#pragma once
// The file library of the save functions: JSON values in files of the documents, temporary and
// resource folders, on the files service (whose writes are atomic: a failed write leaves the old
// file whole). Nothing here raises: a missing or unreadable file answers false or nothing.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/files/files.h"

namespace libFile {

using engine::Folder;

bool fileIsExist(const std::string& name, Folder folder = Folder::Resource);
// Only a record or a list is written (as JSON text).
bool saveTableToFile(const nlohmann::json& value, const std::string& name, Folder folder = Folder::Documents);
// The decoded value; nothing when the file cannot be read or does not decode.
std::optional<nlohmann::json> getTableFromFile(const std::string& name, Folder folder = Folder::Documents);
bool copyFile(const std::string& fromName, Folder fromFolder, const std::string& toName, Folder toFolder);
bool saveTableToFileBase64(const nlohmann::json& value, const std::string& name,
                           Folder folder = Folder::Documents);
std::optional<nlohmann::json> getTableFromFileBase64(const std::string& name,
                                                     Folder folder = Folder::Documents);
void write(const std::string& text, const std::string& name, Folder folder = Folder::Documents);
std::optional<std::string> read(const std::string& name, Folder folder = Folder::Documents);
void help();

// Standard-alphabet Base64 with "=" filler, no line breaks; decoding skips white space and gives
// nothing for any other character outside the alphabet.
std::string base64Encode(const std::string& bytes);
std::optional<std::string> base64Decode(const std::string& text);

} // namespace libFile
