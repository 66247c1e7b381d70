/*
 * Turns the JSON lists beside this source file into the entries the data tests are instantiated
 * with. Each listing function reads the folder afresh through one shared reader, picks its own key
 * from every file and joins the results in file order. A further pair of helpers turns an entry's
 * path into a file to open and a test name.
 */
#include "resource_lists.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Every list file, in name order so test names come out the same each run.
std::vector<nlohmann::json> listFiles() {
    fs::path dir = fs::path(__FILE__).parent_path() / "lists";
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::vector<nlohmann::json> out;
    for (const fs::path& p : paths) {
        std::ifstream in(p);
        // The false turns parse errors into a discarded value instead of an exception, so an
        // unreadable or empty file also reaches the check below.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            // A broken list must fail loudly, not test nothing.
            std::fprintf(stderr, "resource list %s is not a JSON object\n", p.c_str());
            std::abort();
        }
        out.push_back(std::move(j));
    }
    return out;
}

} // namespace

std::vector<PictureEntry> listedPictures() {
    std::vector<PictureEntry> out;
    // A list file may leave out a key, which counts as an empty array; a missing field inside a
    // picture entry throws.
    for (const auto& j : listFiles())
        for (const auto& e : j.value("pictures", nlohmann::json::array()))
            out.push_back(
                {e.at("path").get<std::string>(), e.at("width").get<int>(), e.at("height").get<int>()});
    return out;
}

std::vector<FontEntry> listedFonts() {
    std::vector<FontEntry> out;
    for (const auto& j : listFiles())
        for (const auto& e : j.value("fonts", nlohmann::json::array()))
            out.push_back({e.get<std::string>()});
    return out;
}

std::vector<SoundEntry> listedSounds() {
    std::vector<SoundEntry> out;
    for (const auto& j : listFiles())
        for (const auto& e : j.value("sounds", nlohmann::json::array())) {
            out.push_back({e.at("path").get<std::string>(), e.value("minSeconds", 0.0),
                           e.value("maxSeconds", 600.0), e.value("loop", false), e.value("seconds", 0.0)});
            // Every sound is also made as OGG, for the platform that plays no MP3.
            const std::string mp3 = "audio/mp3/", &path = out.back().path;
            if (path.rfind(mp3, 0) == 0 && path.size() > 4 && path.substr(path.size() - 4) == ".mp3") {
                // The copy keeps the length limits and loop flag. "audio/mp3/effect/click.mp3" has
                // 26 characters, so 26 - 10 - 4 = 12 are kept, giving
                // "audio/ogg/effect/click.ogg".
                SoundEntry ogg = out.back();
                ogg.path = "audio/ogg/" + path.substr(mp3.size(), path.size() - mp3.size() - 4) + ".ogg";
                out.push_back(ogg);
            }
        }
    return out;
}

std::string resourcePath(const std::string& relative) {
    return std::string(TZ_TEST_RES_DIR) + "/" + relative;
}

// GoogleTest accepts only letters, digits and underscores here, and names must be unique within a
// suite, so listed paths can't differ by punctuation alone.
std::string testName(const std::string& path) {
    std::string s = path;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}
