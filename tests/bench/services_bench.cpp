// What the engine services cost a frame: the audio channel sweep, the network pump with requests in
// flight, and reading a long sound's length for the simulated mixer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <httplib.h>

#include "engine/audio/audio.h"
#include "engine/network/network.h"
#include "engine/network/scripted/scripted_transport.h"
#include "servers/loopback_server.h"
#include "support/temp_folder.h"

namespace {

// MPEG-1 layer III frames of 417 bytes, 1152 samples at 44.1 kHz each.
void writeMp3(const std::string& path, int frames) {
    // Bytes not set below stay zero. The string knows its length, so each write puts out all 417
    // bytes, zeros included.
    std::string frame(417, '\0');
    frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90);
    std::ofstream o(path, std::ios::binary);
    for (int i = 0; i < frames; ++i)
        o << frame;
}

void BM_AudioUpdate32Channels(benchmark::State& state) {
    testing_support::TempFolder tmp;
    engine::Runtime rt(testing_support::testConfig(tmp));
    // The folder must exist before writeMp3 runs, since an ofstream creates files but no
    // directories.
    std::filesystem::create_directories(tmp.file("res"));
    writeMp3(tmp.file("res/loop.mp3"), 100);
    auto& audio = rt.service<engine::Audio>();
    auto sound = audio.loadSound("loop.mp3");
    // Channels count from 1, hence the <= bound. The clip lasts only about 2.6 s (100 * 1152 /
    // 44100), so it is played with loops = -1.
    for (int ch = 1; ch <= engine::Audio::kChannels; ++ch)
        audio.play(sound, {.channel = ch, .loops = -1});
    for (auto _ : state)
        audio.update();
}
BENCHMARK(BM_AudioUpdate32Channels);

void BM_SoundLengthOfAThreeMinuteMp3(benchmark::State& state) {
    testing_support::TempFolder tmp;
    // 6900 * 1152 / 44100 is about 180.2 s. The file, near 2.9 MB, is written once, outside the
    // timed loop.
    writeMp3(tmp.file("long.mp3"), 6900); // 180 s
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::soundFileLengthMs(tmp.file("long.mp3")));
}
BENCHMARK(BM_SoundLengthOfAThreeMinuteMp3)->Unit(benchmark::kMicrosecond);

void BM_NetworkPumpScripted50InFlight(benchmark::State& state) {
    testing_support::TempFolder tmp;
    engine::Runtime rt(testing_support::testConfig(tmp));
    auto& net = rt.service<engine::Network>();
    auto script = std::make_unique<engine::ScriptedTransport>(rt);
    // Both limits are far beyond any run: 1e9 ms of delay here and 1e6 s of timeout below are each
    // about 11.6 days, so the 50 requests stay pending.
    script->on("http://t.test/", {.delayMs = 1e9});
    net.setTransport(std::move(script));
    for (int i = 0; i < 50; ++i)
        net.request("http://t.test/" + std::to_string(i), {.timeoutSeconds = 1e6}, nullptr);
    for (auto _ : state)
        net.pump();
}
BENCHMARK(BM_NetworkPumpScripted50InFlight);

// libcurl's multi pump with transfers waiting on a slow loopback server.
void BM_NetworkPumpCurl8InFlight(benchmark::State& state) {
    testing_support::LoopbackServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        res.set_content("late", "text/plain");
    });
    if (!server.start()) {
        state.SkipWithError("no loopback server");
        return;
    }
    {
        // The inner block destroys the runtime, and then its folder, before server.stop() is
        // called below.
        testing_support::TempFolder tmp;
        engine::Runtime rt(testing_support::testConfig(tmp));
        auto& net = rt.service<engine::Network>();
        for (int i = 0; i < 8; ++i)
            net.request(server.url("/slow"), {}, nullptr);
        for (int i = 0; i < 20; ++i)
            net.pump(); // connections made, requests sent
        for (auto _ : state)
            net.pump();
    }
    server.stop();
}
// A fixed count keeps the library from choosing its own. The handler answers after 3 s, so the
// transfers stay waiting throughout only while 20000 pumps take less than that, or 150 µs each.
BENCHMARK(BM_NetworkPumpCurl8InFlight)->Iterations(20000);

} // namespace
