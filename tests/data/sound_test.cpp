// Every listed sound decodes through the mixer the game plays it with, has a sensible length and level,
// and every loop joins its end to its start without a gap or a jump.
#include "resource_lists.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kRate = 44100;

class Decoded : public testing::TestWithParam<SoundEntry> {
  public:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

  protected:
    void SetUp() override {
        Mix_Chunk* chunk = Mix_LoadWAV(resourcePath(GetParam().path).c_str());
        ASSERT_NE(chunk, nullptr) << GetParam().path << ": " << Mix_GetError();
        // Interleaved stereo 16-bit; the left channel is enough to judge the sound.
        auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        for (Uint32 i = 0; i + 1 < chunk->alen / 2; i += 2)
            left.push_back(s[i]);
        Mix_FreeChunk(chunk);
    }
    double seconds() const { return double(left.size()) / kRate; }
    std::vector<int16_t> left;
};

class Sound : public Decoded {};
class LoopingSound : public Decoded {};

TEST_P(Sound, DecodesAtASensibleLengthAndLevel) {
    const SoundEntry& e = GetParam();
    EXPECT_GE(seconds(), e.minSeconds) << e.path;
    EXPECT_LE(seconds(), e.maxSeconds) << e.path;
    int peak = 0;
    size_t clipped = 0;
    for (int16_t v : left) {
        peak = std::max(peak, std::abs(int(v)));
        clipped += std::abs(int(v)) >= 32767;
    }
    EXPECT_GT(peak, 3000) << e.path << " is close to silent";
    EXPECT_LT(clipped, left.size() / 1000 + 1) << e.path << " clips";
}

TEST_P(LoopingSound, JoinsWithoutAGapOrAJump) {
    const SoundEntry& e = GetParam();
    ASSERT_GT(left.size(), size_t(kRate / 10));
    // An encoder's delay and padding left in would make the loop longer than it was written.
    ASSERT_GT(e.seconds, 0) << "a loop's list entry gives its exact length in \"seconds\"";
    EXPECT_NEAR(seconds(), e.seconds, 0.002) << "the decoded loop has a gap";
    // The step from the last sample to the first is no bigger than steps inside the sound.
    std::vector<int> steps;
    for (size_t i = 1; i < left.size(); ++i)
        steps.push_back(std::abs(left[i] - left[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    int usual = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(left.front() - left.back()), usual) << "the loop jumps where it wraps";
}

INSTANTIATE_TEST_SUITE_P(Listed, Sound, testing::ValuesIn(listedSounds()),
                         [](const auto& info) { return testName(info.param.path); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Sound);

std::vector<SoundEntry> loops() {
    std::vector<SoundEntry> out;
    for (const SoundEntry& e : listedSounds())
        if (e.loop) out.push_back(e);
    return out;
}
INSTANTIATE_TEST_SUITE_P(Listed, LoopingSound, testing::ValuesIn(loops()),
                         [](const auto& info) { return testName(info.param.path); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LoopingSound);

} // namespace
