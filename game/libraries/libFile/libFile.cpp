/*
 * Saves and loads texts, JSON values and byte copies by way of the engine's file service, which is
 * fetched anew for each call, so nothing is cached here. JSON is stored either plainly or wrapped
 * in Base64, and loading undoes those steps in reverse: read, decode the Base64, parse. A failed
 * read or decode ends the chain with an empty result.
 */
#include "libraries/libFile/libFile.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"

namespace libFile {
namespace {
engine::Files& files() {
    return rt().service<engine::Files>();
}
const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

bool fileIsExist(const std::string& name, Folder folder) {
    return !name.empty() && files().exists(name, folder);
}

bool saveTableToFile(const nlohmann::json& value, const std::string& name, Folder folder) {
    // A bare number, string or null is refused before the service is called, so an existing file
    // of that name stays as it was.
    if (!value.is_object() && !value.is_array()) return false;
    return files().writeText(name, engine::encodeJson(value), folder);
}

std::optional<nlohmann::json> getTableFromFile(const std::string& name, Folder folder) {
    auto text = files().readText(name, folder);
    if (!text) return std::nullopt;
    return engine::decodeJson(*text);
}

bool copyFile(const std::string& fromName, Folder fromFolder, const std::string& toName, Folder toFolder) {
    auto bytes = files().readBytes(fromName, fromFolder);
    // The target is written only once the source has been read whole, so a failed read leaves it
    // untouched.
    return bytes && files().writeBytes(toName, *bytes, toFolder);
}

bool saveTableToFileBase64(const nlohmann::json& value, const std::string& name, Folder folder) {
    if (!value.is_object() && !value.is_array()) return false;
    return files().writeText(name, base64Encode(engine::encodeJson(value)), folder);
}

std::optional<nlohmann::json> getTableFromFileBase64(const std::string& name, Folder folder) {
    auto text = files().readText(name, folder);
    if (!text) return std::nullopt;
    auto decoded = base64Decode(*text);
    if (!decoded) return std::nullopt;
    return engine::decodeJson(*decoded);
}

void write(const std::string& text, const std::string& name, Folder folder) {
    files().writeText(name, text, folder);
}

std::optional<std::string> read(const std::string& name, Folder folder) {
    return files().readText(name, folder);
}

void help() {
    static const char* const lines[][2] = {
        {"fileIsExist", "whether a file can be read (resource folder by default)"},
        {"saveTableToFile", "writes a record or list as JSON"},
        {"getTableFromFile", "reads a JSON file"},
        {"copyFile", "copies a file byte for byte"},
        {"saveTableToFileBase64", "writes a record or list as Base64 JSON"},
        {"getTableFromFileBase64", "reads a Base64 JSON file"},
        {"write", "writes a text to a file"},
        {"read", "reads a file as text"},
        {"help", "this list"},
    };
    int n = 0;
    for (const auto& l : lines)
        engine::log("[" + std::to_string(++n) + "." + l[0] + "]: " + l[1]);
}

std::string base64Encode(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes. Three bytes become four symbols: "Man" gives "TWFu". The unsigned casts stop bytes
    // from 0x80 up from spreading sign bits over their neighbours.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v =
            (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6)
            out += kAlphabet[(v >> s) & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero and "=" fills the group: "M" gives "TQ==", "Ma" gives
        // "TWE=".
        unsigned v = (unsigned char)bytes[i] << 16 | (rest > 1 ? (unsigned char)bytes[i + 1] << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Gathers 6 bits per symbol and emits a byte whenever 8 are there. "TQ==" collects 12 bits, yields
// "M" and drops the last 4. Padding is not required, so "TQ" decodes alike.
std::optional<std::string> base64Decode(const std::string& text) {
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    bool ended = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ended = true;
            continue;
        }
        const char* p = std::strchr(kAlphabet, c);
        // strchr also finds the terminating zero, hence the separate test for c == 0. After the
        // first "=" only whitespace and more "=" may follow.
        if (!p || c == 0 || ended) return std::nullopt;
        acc = acc << 6 | static_cast<unsigned>(p - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    return out;
}

} // namespace libFile
