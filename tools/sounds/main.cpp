// tz_sounds: synthesises every sound of the tables and writes it twice, as audio/mp3/<folder>/<name>.mp3
// and as audio/ogg/<folder>/<name>.ogg (the format of the platform that plays no MP3). Command line:
// see tztool.h; "-- --src REPO" names the repository whose catalogue names the objects' sounds; add
// "--wav DIR" to also write the raw tracks as WAV files to listen to.
#include "mp3.h"
#include "ogg.h"
#include "sounds.h"
#include "tzdata.h"
#include "tztool.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

// 16-bit PCM WAV of a track, for listening to the synthesis without the encoder in the way.
std::vector<uint8_t> wav(const synth::Track& t) {
    int channels = t.isStereo() ? 2 : 1;
    uint32_t data = uint32_t(t.frames() * channels * 2);
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + data);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16), u16(1), u16(uint16_t(channels)), u32(synth::kRate), u32(synth::kRate * channels * 2);
    u16(uint16_t(channels * 2)), u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (size_t i = 0; i < t.frames(); ++i)
        for (int c = 0; c < channels; ++c)
            u16(uint16_t(int16_t((c ? t.right[i] : t.left[i]) * 32767)));
    return out;
}

// Vorbis quality for a sound given its MP3 bit rate: about the same size and no worse to the ear.
float oggQuality(int kbps) {
    return std::clamp((kbps - 64) / 256.f, 0.1f, 0.6f);
}

bool makeOne(const sounds::Sound& s, const tztool::Options& o) {
    synth::Track track = s.make();
    std::vector<uint8_t> mp3 = synth::encodeMp3(track, s.kbps);
    std::vector<uint8_t> ogg = synth::encodeOgg(track, oggQuality(s.kbps));
    if (mp3.empty() || ogg.empty()) {
        std::fprintf(stderr, "cannot encode %s\n", s.name);
        return false;
    }
    std::string rel = std::string(s.folder) + "/" + s.name;
    if (std::string listen = tztool::extraValue(o, "--wav");
        !listen.empty() && !tztool::writeFile(listen + "/audio/mp3/" + rel + ".wav", wav(track)))
        return false;
    return tztool::writeFile(o.out / ("audio/mp3/" + rel + ".mp3"), mp3) &&
           tztool::writeFile(o.out / ("audio/ogg/" + rel + ".ogg"), ogg);
}

} // namespace

int main(int argc, char** argv) {
    auto options = tztool::parseArgs(argc, argv, "tz_sounds");
    if (!options) return 2;
    std::vector<tztool::Job> jobs;
    std::set<std::string> seen;
    // The catalogue names the sounds of its objects ("-- --src REPO"): each must have a recipe, and
    // each recipe of the objects' table must be named there, so neither side drifts.
    if (auto catalogue = tzdata::readJson(tzdata::cataloguePath(tztool::extraValue(*options, "--src")))) {
        std::set<std::string> named, made;
        for (const char* section : {"items", "boots", "obstructions", "fan"})
            for (const auto& [key, record] : (*catalogue)[section].items())
                for (const auto& n : record.value("audioName", nlohmann::json::array()))
                    named.insert(n.get<std::string>());
        for (const sounds::Sound& s : sounds::objectSounds())
            made.insert(s.name);
        for (const auto& n : named)
            if (!made.count(n))
                std::fprintf(stderr, "tz_sounds: the catalogue names %s, which has no recipe\n", n.c_str());
        for (const auto& n : made)
            if (!named.count(n))
                std::fprintf(stderr, "tz_sounds: %s is made but the catalogue never names it\n", n.c_str());
        if (named != made) return 1;
    } else {
        return 1;
    }
    for (auto table : {sounds::musicSounds, sounds::arenaMusic, sounds::effectSounds, sounds::objectSounds,
                       sounds::trailerSounds, sounds::nightSounds, sounds::homeSounds, sounds::openingSounds})
        for (const sounds::Sound& s : table()) {
            std::string name = std::string(s.folder) + "/" + s.name;
            if (!seen.insert(name).second) {
                std::fprintf(stderr, "tz_sounds: %s is in the tables twice\n", name.c_str());
                return 1;
            }
            jobs.push_back({name, [&s](const tztool::Options& o) { return makeOne(s, o); }});
        }
    return tztool::runJobs(*options, jobs, "tz_sounds");
}
