#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/sdl_mixer/sdl_mixer_backend.h"
#include "engine/core/log.h"
#include "support/sound_fixture.h"
#include "support/temp_folder.h"

using engine::Audio;
using engine::AudioCompletion;
using engine::SoundHandle;

namespace {

// A silent 8 kHz mono 16-bit WAV of the given length.
void writeWav(const std::string& path, int ms) {
    testing_support::writeSilentWav(path, ms);
}

// MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz (417 bytes, 1152 samples each), optionally led by an
// encoder's "Info" frame, after an ID3v2 tag.
void writeMp3(const std::string& path, int frames, bool infoFrame) {
    std::ofstream o(path, std::ios::binary);
    o << "ID3" << '\x04' << '\0' << '\0' << '\0' << '\0' << '\0' << '\x0a' << std::string(10, '\0');
    for (int i = 0; i < frames + (infoFrame ? 1 : 0); ++i) {
        std::string frame(417, '\0');
        frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x00);
        if (i == 0 && infoFrame) frame.replace(36, 4, "Info");
        o << frame;
    }
}

struct AudioTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{testing_support::testConfig(tmp)};
    Audio& audio = rt.service<Audio>();

    // Steps frames until engine time reaches t.
    void runTo(double t) {
        while (rt.now() < t - 1e-6)
            rt.step();
    }
    SoundHandle sound(const std::string& name, int ms) {
        std::filesystem::create_directories(tmp.file("res"));
        writeWav(tmp.file("res/" + name), ms);
        return audio.loadSound(name);
    }
};

TEST(SoundLength, ReadFromHeaders) {
    testing_support::TempFolder tmp;
    writeWav(tmp.file("a.wav"), 750);
    writeMp3(tmp.file("a.mp3"), 100, false);
    writeMp3(tmp.file("b.mp3"), 100, true);
    std::ofstream(tmp.file("c.mp3")) << "not a sound at all";
    EXPECT_NEAR(engine::soundFileLengthMs(tmp.file("a.wav")), 750, 0.01);
    EXPECT_NEAR(engine::soundFileLengthMs(tmp.file("a.mp3")), 100 * 1152 * 1000.0 / 44100, 0.01);
    EXPECT_NEAR(engine::soundFileLengthMs(tmp.file("b.mp3")), 100 * 1152 * 1000.0 / 44100, 0.01);
    EXPECT_EQ(engine::soundFileLengthMs(tmp.file("c.mp3")), -1);
    EXPECT_EQ(engine::soundFileLengthMs(tmp.file("none.mp3")), -1);
    // A chunk that claims nearly 4 GB: the offset must not wrap back onto it (it looped for ever).
    std::vector<std::uint8_t> wraps = {'R', 'I', 'F', 'F', 12,  0,   0,    0,    'W',  'A',
                                       'V', 'E', 'J', 'U', 'N', 'K', 0xF8, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(engine::soundLengthMs(wraps), -1);
}

TEST_F(AudioTest, FreeChannelSearchHonoursTheReservation) {
    auto s = sound("click.wav", 100);
    ASSERT_TRUE(s);
    EXPECT_EQ(audio.play(s), 1) << "nothing reserved yet";
    audio.stop();
    audio.reserveChannels(10);
    EXPECT_EQ(audio.findFreeChannel(), 11);
    for (int ch = 11; ch <= Audio::kChannels; ++ch)
        EXPECT_EQ(audio.play(s, {.loops = -1}), ch);
    EXPECT_EQ(audio.findFreeChannel(), 0);
    EXPECT_EQ(audio.play(s), 0) << "no free channel: nothing plays";
    EXPECT_EQ(audio.play(s, {.channel = 3}), 3) << "a named reserved channel still plays";
    EXPECT_EQ(audio.play(s, {.channel = 33}), 0);
    audio.stop(20);
    EXPECT_EQ(audio.findFreeChannel(), 20);
}

TEST_F(AudioTest, CompletionComesAfterTheSoundsLength) {
    auto s = sound("star1.wav", 500);
    ASSERT_TRUE(s);
    EXPECT_NEAR(audio.lengthMs(s), 500, 0.01);
    std::vector<std::pair<double, AudioCompletion>> done;
    auto record = [&](const AudioCompletion& c) { done.emplace_back(rt.now(), c); };
    double t0 = rt.now();
    ASSERT_EQ(audio.play(s, {.channel = 3, .onComplete = record}), 3);
    ASSERT_EQ(audio.play(s, {.channel = 4, .loops = 1, .onComplete = record}), 4);
    runTo(t0 + 480);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(audio.isPlaying(3));
    runTo(t0 + 500);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_GE(done[0].first - t0, 500 - 1e-6);
    EXPECT_LT(done[0].first - t0, 500 + engine::Runtime::kFrameMs);
    EXPECT_TRUE(done[0].second.completed);
    EXPECT_EQ(done[0].second.channel, 3);
    EXPECT_EQ(done[0].second.handle, s);
    EXPECT_EQ(done[0].second.name, "audio");
    EXPECT_FALSE(audio.isActive(3));

    // Paused time does not count.
    double pausedAt = rt.now();
    EXPECT_EQ(audio.pause(4), 1);
    EXPECT_TRUE(audio.isPaused(4));
    EXPECT_EQ(audio.pause(4), 0);
    runTo(pausedAt + 200);
    double pausedFor = rt.now() - pausedAt;
    EXPECT_EQ(audio.resume(4), 1);
    runTo(t0 + 1000 + pausedFor - 20);
    EXPECT_EQ(done.size(), 1u);
    runTo(t0 + 1000 + pausedFor);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_TRUE(done[1].second.completed);
}

TEST_F(AudioTest, StoppedPlaysCompleteWithoutTheFlag) {
    auto s = sound("fly.wav", 2000);
    ASSERT_TRUE(s);
    std::vector<AudioCompletion> done;
    auto record = [&](const AudioCompletion& c) { done.push_back(c); };
    audio.play(s, {.channel = 5, .onComplete = record});
    EXPECT_TRUE(audio.stop(5));
    EXPECT_TRUE(done.empty()) << "never inside the stop call";
    EXPECT_FALSE(audio.stop(5));
    rt.step();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].completed);

    // Replaced by another play, and stopped after a delay.
    audio.play(s, {.channel = 5, .onComplete = record});
    audio.play(s, {.channel = 5, .onComplete = record});
    rt.step();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_FALSE(done[1].completed);
    double t0 = rt.now();
    EXPECT_TRUE(audio.stopWithDelay(5, 300));
    EXPECT_FALSE(audio.stopWithDelay(6, 300));
    runTo(t0 + 280);
    EXPECT_TRUE(audio.isActive(5));
    runTo(t0 + 300);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_FALSE(done[2].completed);
}

TEST_F(AudioTest, DisposedSoundPlaysOutButNeverAgain) {
    auto s = sound("main.wav", 300);
    ASSERT_TRUE(s);
    bool completed = false;
    audio.play(s, {.channel = 1, .onComplete = [&](const AudioCompletion& c) { completed = c.completed; }});
    audio.dispose(s);
    EXPECT_TRUE(s->disposed());
    EXPECT_TRUE(audio.isPlaying(1));
    EXPECT_EQ(audio.play(s), 0);
    runTo(rt.now() + 300);
    EXPECT_TRUE(completed);
}

TEST_F(AudioTest, MissingSoundIsSaidOnce) {
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(audio.loadSound("audio/mp3/effect/nothing-here.mp3"));
    EXPECT_FALSE(audio.loadSound("audio/mp3/effect/nothing-here.mp3"));
    EXPECT_FALSE(audio.loadSound("../outside.mp3"));
    engine::setLogSink(previous);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(audio.play(nullptr), 0);
}

// The real mixer on SDL's dummy driver: same channel rules, lengths from the decoded data.
TEST_F(AudioTest, SdlMixerOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = engine::SdlMixerBackend::open(rt.onceLog());
    if (!backend) GTEST_SKIP() << "SDL audio could not open even the dummy driver";
    audio.useBackend(std::move(backend));
    EXPECT_TRUE(audio.audible());
    auto s = sound("click.wav", 200);
    ASSERT_TRUE(s);
    EXPECT_NEAR(audio.lengthMs(s), 200, 1);
    std::optional<bool> completed;
    ASSERT_EQ(audio.play(s, {.channel = 2,
                             .onComplete = [&](const AudioCompletion& c) { completed = c.completed; }}),
              2);
    audio.setVolume(2, 0.5);
    EXPECT_DOUBLE_EQ(audio.volume(2), 0.5);
    EXPECT_TRUE(audio.isPlaying(2));
    audio.stop(2);
    rt.step();
    ASSERT_TRUE(completed.has_value());
    EXPECT_FALSE(*completed);
}

} // namespace
