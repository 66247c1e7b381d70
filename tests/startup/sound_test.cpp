/*
 * Checks sound effects, music, fades and channel helpers against the audio service, measured in
 * engine time. The sounds are silent WAV files, since just their length matters. A test starts a
 * play, steps the runtime with runTo, and looks shortly before and shortly after the moment a
 * completion is due, which leaves room for the length of a frame. The fixture builds the game's
 * global state first, because the play functions are tested under its sound, music and volume
 * settings.
 */
#include <gtest/gtest.h>

#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "support/sound_fixture.h"
#include "support/temp_folder.h"

using engine::AudioCompletion;

namespace {

struct SoundTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    engine::Audio& audio = rt.service<engine::Audio>();

    // Reserving ten channels keeps 1 to 10 for plays that name them; a play without a channel is
    // then expected on 11 or higher.
    SoundTest() {
        game::buildGlobal();
        audio.reserveChannels(10);
    }
    // The file goes into res/, which testConfig makes the resource folder, so it can be loaded by
    // its bare name.
    engine::SoundHandle sound(const std::string& name, int ms) {
        testing_support::writeSilentWav(tmp.file("res/" + name + ".wav"), ms);
        return audio.loadSound(name + ".wav");
    }
    // Takes an absolute engine time in milliseconds, not a duration. The small tolerance prevents
    // an extra step when summed frame times end a rounding error below t; the last step may still
    // pass t.
    void runTo(double t) {
        while (rt.now() < t - 1e-6)
            rt.step();
    }
};

TEST_F(SoundTest, ForcedClickWithSoundsOffStopsTheChannelAndCompletesAfterItsLength) {
    auto click = sound("click", 200), other = sound("other", 5000);
    // Gives the forced play something to stop: this sound would otherwise hold channel 2 for five
    // seconds.
    audio.play(other, {.channel = 2});
    game::global().setting.isSound = false;
    std::vector<double> done;
    auto ch = Function::playSound(click,
                                  libAudio::PlayOptions{.channel = 2,
                                                        .onComplete =
                                                            [&](const AudioCompletion& c) {
                                                                EXPECT_TRUE(c.completed);
                                                                EXPECT_EQ(c.channel, 2);
                                                                EXPECT_EQ(c.handle, click);
                                                                done.push_back(rt.now());
                                                            }},
                                  true);
    // Nothing is audible, so no channel is returned, but the completion still comes after the
    // click's own 200 ms.
    EXPECT_FALSE(ch.has_value());
    EXPECT_FALSE(audio.isActive(2));
    runTo(190);
    EXPECT_TRUE(done.empty());
    runTo(220);
    ASSERT_EQ(done.size(), 1u);
}

TEST_F(SoundTest, ForcedAndUnforcedPlaysOnABusyChannel) {
    auto fly = sound("fly2", 1000), jingle = sound("star1", 300);
    int flyDone = 0;
    EXPECT_EQ(Function::playSound(fly, libAudio::PlayOptions{.channel = 5}), 5);
    // Channel 5 is still busy with the first play, so this one is refused. Running to 2000 passes
    // the end of the 1000 ms sound and shows that its end does not trigger the refused play's
    // callback.
    EXPECT_FALSE(Function::playSound(
                     fly, libAudio::PlayOptions{.channel = 5,
                                                .onComplete = [&](const AudioCompletion&) { ++flyDone; }})
                     .has_value());
    runTo(2000);
    EXPECT_EQ(flyDone, 0); // a dropped play never completes
    EXPECT_EQ(Function::playSound(jingle, libAudio::PlayOptions{.channel = 3}, true), 3);
    EXPECT_EQ(Function::playSound(fly, libAudio::PlayOptions{.channel = 3}, true), 3);
    EXPECT_TRUE(audio.isPlaying(3));
    game::global().setting.volumeSound = 0.4;
    // A refused play becomes 0 through value_or and fails the comparison.
    EXPECT_GE(Function::playSound(jingle, libAudio::PlayOptions{}).value_or(0), 11);
    EXPECT_GE(Function::playSound(jingle).value_or(0), 11);
}

TEST_F(SoundTest, NoSoundCompletesAfterThreeSecondsWithAnEmptyHandle) {
    int calls = 0;
    Function::playSound(nullptr, libAudio::PlayOptions{.onComplete = [&](const AudioCompletion& c) {
                            EXPECT_EQ(c.handle, nullptr);
                            EXPECT_EQ(c.channel, 0);
                            ++calls;
                        }});
    runTo(2990);
    EXPECT_EQ(calls, 0);
    runTo(3020);
    EXPECT_EQ(calls, 1);
}

TEST_F(SoundTest, UnforcedTimedCompletionsBothComeAndTheSceneTeardownReachesBoth) {
    game::global().setting.isSound = false;
    auto s = sound("item", 400);
    int calls = 0;
    libAudio::PlayOptions opt{.channel = 6, .onComplete = [&](const AudioCompletion&) { ++calls; }};
    // Due at about 400 ms; the second play, started at 100, is due at about 500. So 450 sees one
    // completion and 550 sees both, though they share channel 6.
    Function::playSound(s, opt);
    runTo(100);
    Function::playSound(s, opt);
    runTo(450);
    EXPECT_EQ(calls, 1);
    runTo(550);
    EXPECT_EQ(calls, 2); // the displaced one came too
    // These two would complete at about 950 and 1000. The teardown at 600 comes before either, so
    // the count must still be 2 at 2000.
    Function::playSound(s, opt);
    runTo(600);
    Function::playSound(s, opt);
    auto& g = game::global();
    g.timer = libFunction::removeArrayTimer(g.timer); // what a scene's hide does
    runTo(2000);
    EXPECT_EQ(calls, 2);
}

TEST_F(SoundTest, MusicRisesOverHalfASecondOnChannelOne) {
    auto main = sound("main", 10000);
    game::global().setting.volumeMusic = 0.8;
    EXPECT_EQ(Function::playMusic(main), 1);
    EXPECT_TRUE(audio.isPlaying(1));
    EXPECT_EQ(audio.volume(1), 0);
    // Halfway through the rise the volume should be near 0.4, half of the 0.8 setting; the bounds
    // allow for frame timing.
    runTo(250);
    EXPECT_GT(audio.volume(1), 0.3);
    EXPECT_LT(audio.volume(1), 0.5);
    runTo(520);
    EXPECT_DOUBLE_EQ(audio.volume(1), 0.8);
    runTo(30000);
    EXPECT_TRUE(audio.isPlaying(1)); // loops forever

    game::global().setting.isMusic = false;
    int calls = 0;
    // With music off the completion still comes after the file's 10000 ms, so it is due at about
    // 40000. The callback counts only if it reports channel 1, so the final count checks the
    // channel too.
    EXPECT_FALSE(Function::playMusic(main, 1, [&](const AudioCompletion& c) { calls += c.channel == 1; }));
    EXPECT_FALSE(audio.isActive(1));
    runTo(30000 + 9990);
    EXPECT_EQ(calls, 0);
    runTo(30000 + 10020);
    EXPECT_EQ(calls, 1);
}

TEST_F(SoundTest, FadesStepEveryTenMilliseconds) {
    auto s = sound("main", 10000);
    audio.play(s, {.channel = 1});
    audio.setVolume(1, 1);
    std::vector<double> seen;
    int actions = 0;
    // Without a duration the fade takes 30 steps of 1/30 each, 300 ms in all, so it is over by
    // 400. The listener below notes the volume once a frame to catch the first step.
    libAudio::decreaseVolume(1, std::nullopt, [&] { ++actions; });
    rt.addEventListener("enterFrame", [&](engine::Event&) {
        seen.push_back(audio.volume(1));
        return false;
    });
    runTo(400);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(audio.volume(1), 0);
    EXPECT_TRUE(audio.isActive(1)); // a fade does not stop the channel
    ASSERT_GE(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 1 - 1.0 / 30, 1e-9); // the first frame holds one tick

    // increaseVolume starts from silence whatever the volume was.
    audio.setVolume(1, 1);
    auto rising = libAudio::increaseVolume(1);
    rt.step();
    EXPECT_NEAR(audio.volume(1), 1.0 / 30, 1e-9);
    rising->cancel();

    // A fade of no length still has one step and calls its action.
    int once = 0;
    // The length is far below one 10 ms tick, so dividing it into ticks must not give zero steps.
    libAudio::decreaseVolume(1, 0.001, [&] { ++once; });
    runTo(rt.now() + 20);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(audio.volume(1), 0);
}

TEST_F(SoundTest, ChannelHelpers) {
    auto s = sound("a", 1000);
    audio.play(s, {.channel = 4});
    EXPECT_TRUE(libAudio::checkActive(4));
    EXPECT_EQ(libAudio::pauseAudio(4), 1);
    // The second pause finds nothing left to pause and returns 0, but a paused channel still
    // counts as active.
    EXPECT_EQ(libAudio::pauseAudio(4), 0);
    EXPECT_TRUE(libAudio::checkActive(4));
    EXPECT_EQ(libAudio::resumeAudio(4), 1);
    EXPECT_TRUE(libAudio::stopWithDelay(100, 4));
    EXPECT_FALSE(libAudio::stopWithDelay(100, 7));
    // The sound lasts 1000 ms, so an idle channel at 150 is the work of the delayed stop, not of
    // the sound's end.
    runTo(150);
    EXPECT_FALSE(libAudio::checkActive(4));
    EXPECT_FALSE(libAudio::stopAudio(4));
    // Without a channel the stop covers them all and succeeds even when nothing is playing, unlike
    // the call for the idle channel 4.
    EXPECT_TRUE(libAudio::stopAudio());
}

} // namespace
