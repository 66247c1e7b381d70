// The object protocol: the sound helper's table of cases, the contact rule and its exceptions, the
// defence filters on real bodies, sequence completions, stop, and bodies scaled from records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "support/sound_fixture.h"
#include "support/temp_folder.h"

namespace {

using Obj = Objects::Actor<engine::Group>;

// Fixture for the object protocol tests. The members initialise in order: the config needs the
// temp folder, and the audio reference needs the runtime. Every test thus starts with its own
// runtime and sound files, while its stage and globals are ready before the body runs.
struct ProtocolTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    engine::Audio& audio = rt.service<engine::Audio>();

    ProtocolTest() {
        game::buildGlobal();
        // Automatic choice passes over these ten channels, which is why the table of sound cases
        // expects 11 for a sound that names no channel. A test can still name 4 or 5 itself.
        audio.reserveChannels(10);
        auto& g = game::global();
        // The sound files are written with this extension, so it is set before loadSounds runs.
        g.ext_audio = ".wav";
        // The lengths matter to the timed tests: a 300 ms hiss is over after an advance of 400 ms
        // or 500 ms, while an 800 ms growl is still in its first pass at 500 ms.
        for (auto [name, ms] : {std::pair{"hiss", 300}, {"growl", 800}})
            testing_support::writeSilentWav(tmp.file("res/audio/mp3/effect/" + std::string(name) + ".wav"),
                                            ms);
        // No file is written for "missing", so its entry exists but holds null.
        Objects::loadSounds({"hiss", "growl", "missing"});
        Objects::load();
    }
    // The name defaults to "boot", the kind for which the contact rule makes no exception on the
    // other side. Tests that need an exempt or a distinct kind pass their own.
    std::shared_ptr<Obj> actor(const std::string& name = "boot") {
        auto a = std::make_shared<Obj>();
        a->name = name;
        rt.stage()->insert(a);
        return a;
    }
};

TEST_F(ProtocolTest, SoundsLoadOnceAndAMissingFileIsSilence) {
    auto& sounds = game::global().audio;
    ASSERT_TRUE(sounds.at("hiss"));
    EXPECT_EQ(sounds.at("missing"), nullptr);
    auto first = sounds.at("hiss");
    Objects::loadSounds({"hiss"});
    // The same handle as before shows that a second load keeps the first sound and does not
    // replace it.
    EXPECT_EQ(sounds.at("hiss"), first);
    auto a = actor();
    // At full volume a one-shot would normally play, so only the null sound can account for the
    // unset channel.
    a->volume = 1;
    Objects::playObjectSound(*a, "missing");
    EXPECT_FALSE(a->channel);
}

TEST_F(ProtocolTest, ObjectSoundCases) {
    struct Case {
        const char* what;
        // No volume and volume 0 are separate cases: a loop at 0 still starts, to be raised later,
        // but an object with no volume plays nothing.
        std::optional<double> volume;
        bool loop;
        std::optional<int> channel;
        bool busy, exclusive;
        std::optional<int> wantChannel, wantPrev;
    };
    // channelPrev remembers the channel asked for or given, even if nothing played: on a busy
    // channel 4 without the flag, channel ends unset but channelPrev is 4. The two silent rows
    // stop earlier and leave both unset.
    const Case cases[] = {
        {"a one-shot at volume 0 is skipped", 0, false, std::nullopt, false, false, std::nullopt,
         std::nullopt},
        {"an object without a volume is silent", std::nullopt, false, 4, false, false, std::nullopt,
         std::nullopt},
        {"a loop at volume 0 starts", 0, true, std::nullopt, false, false, 11, 11},
        {"any free channel", 0.5, false, std::nullopt, false, false, 11, 11},
        {"a named idle channel", 0.5, false, 4, false, false, 4, 4},
        {"a busy channel without the flag drops it", 0.5, false, 4, true, false, std::nullopt, 4},
        {"a busy channel with the flag is taken", 0.5, false, 4, true, true, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Frees the channels of the row before. Otherwise a hiss still on 11 would push the next
        // automatic choice to another channel.
        audio.stop();
        auto a = actor();
        a->volume = c.volume;
        // No time passes before the next call, so the growl surely still holds channel 4 when the
        // hiss asks for it.
        if (c.busy) audio.play(game::global().audio.at("growl"), {.channel = 4});
        Objects::playObjectSound(*a, "hiss", c.loop, c.channel, c.exclusive);
        EXPECT_EQ(a->channel, c.wantChannel);
        EXPECT_EQ(a->channelPrev, c.wantPrev);
        // Every row that expects a channel also gives a volume, so reading c.volume here has a
        // value.
        if (c.wantChannel) {
            EXPECT_TRUE(audio.isPlaying(*c.wantChannel));
            EXPECT_EQ(audio.volume(*c.wantChannel), *c.volume);
        }
        if (c.busy && !c.exclusive) {
            EXPECT_TRUE(audio.isPlaying(4)); // the growl plays on
        }
    }
}

TEST_F(ProtocolTest, ASilentLoopIsHeardWhenTheVolumeRisesAndAFinishedSoundFreesTheChannel) {
    auto a = actor();
    a->volume = 0;
    Objects::playObjectSound(*a, "hiss", true);
    ASSERT_TRUE(a->channel);
    rt.advance(1000); // a loop never completes
    ASSERT_TRUE(a->channel);
    a->volume = 0.6; // what the level does each frame
    // The object's volume is only a field. The playing channel changes when it is told, so both
    // are set.
    libAudio::setVolume(*a->channel, *a->volume);
    EXPECT_TRUE(audio.isPlaying(*a->channel));
    EXPECT_EQ(audio.volume(*a->channel), 0.6);

    auto b = actor();
    b->volume = 1;
    Objects::playObjectSound(*b, "hiss");
    // Copied now because the completion clears channel; only channelPrev keeps the number
    // afterwards.
    int used = *b->channel;
    rt.advance(400);
    EXPECT_FALSE(b->channel);
    EXPECT_EQ(b->channelPrev, used);
    // A sound switched off plays nothing at all.
    game::global().setting.isSound = false;
    // The volume is still 1 and channel 5 is idle, so the setting alone keeps this silent.
    Objects::playObjectSound(*b, "hiss", false, 5);
    EXPECT_FALSE(b->channel);
    EXPECT_FALSE(audio.isActive(5));
}

// An older one-shot ending does not make the object forget the loop it plays now.
TEST_F(ProtocolTest, AnOlderSoundEndingKeepsTheCurrentChannel) {
    auto a = actor();
    a->volume = 1;
    Objects::playObjectSound(*a, "hiss");
    Objects::playObjectSound(*a, "growl", true);
    int loop = *a->channel;
    // The hiss ends at 300 ms, within this advance. Its completion belongs to another channel than
    // the one the object now holds, so it must not clear the growl's.
    rt.advance(500);
    EXPECT_EQ(a->channel, loop);
    a->stop();
    EXPECT_FALSE(a->channel);
    EXPECT_FALSE(audio.isActive(loop));
}

TEST_F(ProtocolTest, StopEndsCollidingTimersTweensAndSound) {
    auto a = actor();
    a->object = std::make_shared<engine::Rect>(10, 10);
    a->insert(a->object);
    a->start();
    EXPECT_TRUE(a->isCollide);
    int fired = 0;
    // One timer is stored under a name and one without, and below one tween is on the actor with a
    // tag and one on its inner object without. Stop has to end all four.
    a->timers.set("audioMove", rt.timers().performWithDelay(100, [&] { ++fired; }));
    a->timers.add(rt.timers().performWithDelay(100, [&] { ++fired; }));
    rt.tweens().to(a, {.to = {{engine::Prop::X, 100}}, .time = 200, .tag = "tran1"});
    rt.tweens().to(a->object, {.to = {{engine::Prop::Alpha, 0}}, .time = 200});
    a->stop();
    // Runs past the 100 ms timers and the 200 ms tweens, so any survivor would show in the count,
    // in x or in alpha. No frame ran before the stop, hence the exact starting values.
    rt.advance(300);
    EXPECT_FALSE(a->isCollide);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(a->timers.empty());
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(a->object->alpha, 1);
}

// Each listener kind against each other side; only "began" ever counts.
TEST_F(ProtocolTest, TheContactRuleAndItsExceptions) {
    using L = Objects::Listener;
    auto self = actor("egg");
    auto plain = std::make_shared<engine::Rect>(10, 10); // the ground, a wall: a shape with a field
    plain->name = "ground";
    rt.stage()->insert(plain);
    auto boot = actor("boot");
    auto hazard = actor("obstructions");
    auto event = [](const engine::ObjectPtr& other, const char* phase = "began") {
        engine::Event e;
        e.name = "collision";
        e.phase = phase;
        e.other = other;
        return e;
    };
    struct Case {
        L who;
        bool selfOn;
        engine::ObjectPtr other;
        bool otherOn, counts;
    };
    // An ordinary listener needs both sides on. A protected one needs itself on, and excuses
    // "obstructions" and "ground" from being on, but not "boot". A falling stone looks only at its
    // own flag, and a stone's impact at neither.
    const Case cases[] = {
        {L::Ordinary, true, boot, true, true},       {L::Ordinary, true, boot, false, false},
        {L::Ordinary, false, boot, true, false},     {L::Ordinary, true, plain, true, true},
        {L::Ordinary, true, plain, false, false},    {L::Protected, true, hazard, false, true},
        {L::Protected, true, plain, false, true},    {L::Protected, true, boot, false, false},
        {L::Protected, false, hazard, true, false},  {L::Protected, true, boot, true, true},
        {L::FallingStone, true, boot, false, true},  {L::FallingStone, false, boot, true, false},
        {L::StoneImpact, false, plain, false, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        self->isCollide = c.selfOn;
        // An actor keeps the flag as a member. A plain shape is no game object, so the lookup
        // gives null and the flag goes into its fields.
        if (auto* g = Objects::gameObject(c.other.get()))
            g->isCollide = c.otherOn;
        else
            c.other->fields.set("isCollide", c.otherOn);
        EXPECT_EQ(Objects::contactCounts(c.who, *self, event(c.other)), c.counts);
        EXPECT_FALSE(Objects::contactCounts(c.who, *self, event(c.other, "ended")));
    }
    self->isCollide = true;
    boot->isCollide = true;
    EXPECT_EQ(Objects::otherKind(event(boot)), "boot");
    boot->removeSelf(); // a removed object is never met again
    // StoneImpact ignores both flags, so a refusal here can come only from the removal.
    EXPECT_FALSE(Objects::contactCounts(L::StoneImpact, *self, event(boot)));
    EXPECT_EQ(Objects::otherKind(event(boot)), "");
}

// Two defence birds overlapping never touch; a bird and an egg do, and both still meet the ground.
TEST_F(ProtocolTest, DefenceFiltersOnRealBodies) {
    // Two bodies touch only if each one's mask holds the other's category. Bird and bird give 2 &
    // 5 = 0, egg and egg 4 & 3 = 0, but bird and egg give 4 & 5 = 4 and 2 & 3 = 2. Bit 1, in both
    // masks, is the default category of an unfiltered body.
    const auto& f = Objects::filter2();
    EXPECT_EQ(f.at("bird").categoryBits, 2);
    EXPECT_EQ(f.at("bird").maskBits, 5);
    EXPECT_EQ(f.at("egg").categoryBits, 4);
    EXPECT_EQ(f.at("egg").maskBits, 3);
    auto& world = rt.service<engine::physics::World>();
    world.start();
    std::map<std::string, int> met;
    auto body = [&](const std::string& kind, double x, const char* filter) {
        auto o = actor(kind);
        o->insert(std::make_shared<engine::Rect>(40, 40));
        o->x = x, o->y = 100;
        libPhysics::Fixture fx;
        if (filter) fx.filter = f.at(filter).filter();
        libPhysics::addBody(o, engine::physics::BodyType::Dynamic, fx);
        // Without gravity the bodies do not fall, so the pairs depend only on where they were
        // placed.
        engine::physics::World::bodyOf(*o)->setGravityScale(0);
        // The kind is captured by value because the listener runs after this helper has returned;
        // met is shared by reference. The key reads own kind first, then the other's.
        o->addEventListener("collision", [&, kind](engine::Event& e) {
            if (e.phase == "began") ++met[kind + "-" + Objects::otherKind(e)];
            return false;
        });
        return o;
    };
    // Each pair is 10 px apart at 40 px wide, so it overlaps from the start, while neighbouring
    // pairs stand 190 px or more apart and cannot mix.
    body("bird1", 100, "bird"), body("bird2", 110, "bird");
    body("bird3", 300, "bird"), body("egg", 310, "egg");
    body("egg2", 500, "egg"), body("egg3", 510, "egg");
    body("bird4", 700, "bird"), body("ground", 710, nullptr);
    rt.advance(100);
    // Reading a key that no contact made creates it as 0, so a pair that never met compares equal
    // to 0.
    EXPECT_EQ(met["bird1-bird2"], 0);
    EXPECT_EQ(met["egg2-egg3"], 0);
    EXPECT_EQ(met["bird3-egg"], 1);
    EXPECT_EQ(met["bird4-ground"], 1);
}

TEST_F(ProtocolTest, ACompletionComesOnlyForTheFiniteSequenceItWasGivenFor) {
    auto sheet = engine::ImageSheet::grid("s.png", 10, 10, 4, 40, 10);
    // The last argument is the loop count: 0 repeats "fly" without end, 1 plays "die" once in 200
    // ms.
    auto sprite = Objects::newSprite({engine::SpriteSequence::range("fly", sheet, 0, 2, 200, 0),
                                      engine::SpriteSequence::range("die", sheet, 2, 2, 200, 1)});
    rt.stage()->insert(sprite);
    std::vector<std::string> done;
    Objects::setSequence(*sprite, "fly", [&](engine::Event&) { done.push_back("fly"); });
    rt.advance(1000);
    EXPECT_TRUE(done.empty()); // a loop for ever never ends
    Objects::setSequence(*sprite, "die", [&](engine::Event& e) {
        EXPECT_EQ(e.phase, "ended");
        done.push_back("die");
    });
    rt.advance(300);
    EXPECT_EQ(done, std::vector<std::string>{"die"});
    // A completion dropped by a new sequence never comes, even when the new one ends.
    Objects::setSequence(*sprite, "die", [&](engine::Event&) { done.push_back("first"); });
    // Setting the same sequence again without a callback replaces the pending one. The second run
    // does end within the next 300 ms, yet the count stays at 1.
    Objects::setSequence(*sprite, "die");
    rt.advance(300);
    EXPECT_EQ(done.size(), 1u);
    // The effect sheets and their sequences.
    auto hair = Objects::newHairSheet();
    EXPECT_EQ(hair->frames.size(), 15u);
    // Frames run row by row, counted from 0, with five to a row: 14 = 2 * 5 + 4, so the last frame
    // is in column 4 of row 2.
    EXPECT_EQ(hair->frames[14].x, 4 * 208);
    EXPECT_EQ(hair->frames[14].y, 2 * 171);
    auto burst = Objects::hairSequence(hair);
    EXPECT_EQ(burst.frames.back(), 14);
    EXPECT_EQ(burst.loopCount, 1);
    auto blood = Objects::bloodSequences(Objects::newBloodSheet());
    EXPECT_EQ(blood[0].name, "red");
    EXPECT_EQ(blood[0].frames.front(), 9);
    EXPECT_EQ(blood[1].frames.back(), 8);
    EXPECT_EQ(blood[1].sheet->frames[17].y, 2 * 162);
}

// Bodies from a record, scaled by shown size over art size: a straw shown at 60 x 50 has a box of
// half sizes 35 x 60/192 = 35 x 50/160 = 10.94; a coin keeps radius 75 at its size and has 21.3 at
// 45 x 40; a mirrored item mirrors its box.
TEST_F(ProtocolTest, BodiesScaleWithTheShownSize) {
    DataObjects::ItemRecord straw;
    straw.size_default = {192, 160};
    straw.size = {60, 50};
    straw.physicsData = DataObjects::BodyTable{DataObjects::Box{35, 35, 4, -2}, std::nullopt};
    // An empty placement gives no size, so the record's own is used: 60 / 192 and 50 / 160 are
    // both 0.3125.
    auto [sx, sy] = Objects::bodyScale(Objects::placementOf(nlohmann::json::object()), straw);
    auto box =
        libPhysics::scaleBody(std::get<libPhysics::Fixture>(Objects::bodyShape(straw.physicsData)), sx, sy);
    EXPECT_NEAR(box.box->halfWidth, 10.9375, 1e-9);
    EXPECT_NEAR(box.box->halfHeight, 10.9375, 1e-9);

    auto flipped =
        Objects::placementOf({{"x", 5}, {"width", 96}, {"height", 80}, {"flip", "hoz"}, {"rotation", 30}});
    EXPECT_EQ(flipped.rotation, 30);
    // The placement's size now goes before the record's: 96 / 192 and 80 / 160 are both 0.5, and
    // the "hoz" flip makes the x factor negative.
    auto [fx, fy] = Objects::bodyScale(flipped, straw);
    EXPECT_EQ(fx, -0.5);
    EXPECT_EQ(fy, 0.5);
    // The box was already scaled once, so its offset goes from 4 to 1.25, and then by -0.5 to
    // -0.625.
    EXPECT_EQ(libPhysics::scaleBody(box, fx, fy).box->x, 4 * 60.0 / 192 * -0.5);

    DataObjects::ItemRecord coin;
    coin.size_default = coin.size = DataObjects::Size{157, 142};
    coin.physicsData = DataObjects::BodyTable{std::nullopt, 75.0};
    auto circle = std::get<libPhysics::Fixture>(Objects::bodyShape(coin.physicsData));
    auto [cx, cy] = Objects::bodyScale({}, coin);
    EXPECT_EQ(*libPhysics::scaleBody(circle, cx, cy).radius, 75);
    auto small = Objects::placementOf({{"width", 45}, {"height", 40}, {"flip", "ver"}});
    auto [kx, ky] = Objects::bodyScale(small, coin);
    // A circle has one radius for two factors. The width alone would give 75 * 45 / 157 = 21.50
    // and the height 75 * 40 / 142 = 21.13; the result lies between them, and stays positive
    // despite the flip.
    EXPECT_NEAR(*libPhysics::scaleBody(circle, kx, ky).radius, 21.31, 0.01);
    // A value of the wrong form is no value.
    auto odd = Objects::placementOf({{"width", "wide"}, {"flip", 1}});
    EXPECT_FALSE(odd.width);
    EXPECT_EQ(odd.flipX, 1);
}

} // namespace
