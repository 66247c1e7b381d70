// The story opening on the engine clock: its length, the order of its lines and records, the
// sprites of each record, the typing sound, SKIP and the back key, its music, and bad input.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "chapter_fixture.h"
#include "engine/audio/audio.h"
#include "libraries/libFunction/libFunction.h"
#include "scripts/class/UI_Chapter.h"
#include "scripts/preamble.h"
#include "scripts/story_typing.h"

namespace {
using testing_support::ChapterRun;

constexpr double kFrame = 1000.0 / 60;

struct Preamble : ChapterRun {
    game::PreambleScene* scene() { return dynamic_cast<game::PreambleScene*>(rt.scenes().current()); }
    engine::Audio& audio() { return rt.service<engine::Audio>(); }
    // Enters the opening from the menu and runs until its show "did"; the engine time then.
    double enterOpening() {
        runUntil([&] { return !engine::screenEffects(rt).isCovering(); }, 2000);
        rt.scenes().gotoScene("scripts.chapter_preamble");
        EXPECT_TRUE(runUntil([&] { return scene() && game::global().isShowScene; }, 1000));
        return rt.now();
    }
    bool typingPlays() {
        for (const auto& [name, channels] : UI_Chapter::trailerState().playing)
            for (int ch : channels)
                if (name == "typing_keyboard" && audio().isActive(ch)) return true;
        return false;
    }
    // Whether a text shows some of its letters but not all of them yet (or none of a non-empty one).
    static bool typing(const libBmf::TextPtr& t) {
        if (!t || t->alpha <= 0 || t->letter().empty()) return false;
        for (const auto& l : t->letter())
            if (!l->isVisible) return true;
        return false;
    }
    void pressSkip() {
        rt.input().touch("began", 1200, 40);
        rt.step();
        rt.input().touch("ended", 1200, 40);
        rt.step();
    }
};

// What one whole run shows, step by step.
struct Watch {
    std::vector<std::string> events; // "line1", "show1", "hidden1", "line2", ...
    size_t letters25 = 0, letters10 = 0;
    int soundWithoutTyping = 0, typingWithoutSound = 0;
    size_t peakRecordsWithSheets = 0, peakSheets = 0;
};

Watch watchWholeRun(Preamble& t, double& length) {
    Watch w;
    auto* sc = t.scene();
    double shown = t.rt.now();
    std::string lastLine;
    std::vector<bool> seen(12), gone(12);
    std::vector<std::pair<int, std::weak_ptr<engine::ImageSheet>>> sheets;
    while (t.rt.now() - shown < 120000 && t.rt.scenes().currentName() == "scripts.chapter_preamble") {
        t.rt.step();
        sc = t.scene();
        if (!sc) break;
        bool anyTyping = Preamble::typing(sc->content);
        for (size_t i = 0; i < 12; ++i) {
            auto& g = sc->groupObjects[i];
            if (!seen[i] && g->content) {
                seen[i] = true;
                w.events.push_back("show" + std::to_string(i + 1));
                w.letters10 += g->content->letter().size();
                for (const auto& s : g->charaters)
                    sheets.emplace_back(int(i), s->currentSheet());
            }
            if (seen[i] && !gone[i] && g->numChildren() == 0) {
                gone[i] = true;
                w.events.push_back("hidden" + std::to_string(i + 1));
            }
            anyTyping = anyTyping || Preamble::typing(g->content);
        }
        // A line that starts in the frame a record's fade ends comes after it.
        const std::string& text = sc->content->text();
        if (text != lastLine && !text.empty()) {
            for (int i = 1; i <= 3; ++i)
                if (size_t(i) <= sc->lines.size() && text == sc->lines[size_t(i) - 1])
                    w.events.push_back("line" + std::to_string(i));
            w.letters25 += sc->content->letter().size();
            lastLine = text;
        }
        bool sound = t.typingPlays();
        w.soundWithoutTyping += sound && !anyTyping;
        w.typingWithoutSound += anyTyping && !sound && game::global().setting.isSound;
        std::set<int> records;
        size_t live = 0;
        for (const auto& [i, s] : sheets)
            if (!s.expired()) records.insert(i), ++live;
        w.peakRecordsWithSheets = std::max(w.peakRecordsWithSheets, records.size());
        w.peakSheets = std::max(w.peakSheets, live);
    }
    length = t.rt.now() - shown;
    return w;
}

TEST_F(Preamble, AWholeRunKeepsItsLengthOrderAndSoundsWithSoundsOnOrOff) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sounds on" : "sounds off");
        game::global().setting.isSound = game::global().setting.isMusic = on;
        enterOpening();
        double length = 0;
        Watch w = watchWholeRun(*this, length);
        EXPECT_EQ(rt.scenes().currentName(), "scripts.reload");
        // 25 ms a letter of the lines, 10 ms of the descriptions, and the pauses and fades.
        double expected = 25.0 * double(w.letters25) + 10.0 * double(w.letters10) + 60600;
        EXPECT_NEAR(length, expected, 45 * kFrame);
        std::vector<std::string> order = {"line1"};
        for (int i = 1; i <= 12; ++i) {
            if (i == 4) order.push_back("line2");
            order.push_back("show" + std::to_string(i));
            order.push_back("hidden" + std::to_string(i));
        }
        order.push_back("line3");
        // A line that starts as the record before it finishes fading may come a frame early.
        for (size_t i = 0; i + 1 < w.events.size(); ++i)
            if (w.events[i].rfind("line", 0) == 0 && w.events[i + 1].rfind("hidden", 0) == 0)
                std::swap(w.events[i], w.events[i + 1]);
        EXPECT_EQ(w.events, order);
        // The typing loop is heard only while letters appear (a frame of slack where a text starts).
        EXPECT_LE(w.soundWithoutTyping, 15 * 2);
        EXPECT_LE(w.typingWithoutSound, 15 * 2);
        // One record's sheets at a time: the young birds' three.
        EXPECT_EQ(w.peakRecordsWithSheets, 1u);
        EXPECT_EQ(w.peakSheets, 3u);
        runUntil([&] { return rt.scenes().currentName() == "scripts.menu" && game::global().isShowScene; },
                 3000);
    }
}

TEST_F(Preamble, TheYoungBirdsStandAtTheirOffsetsStartApartAndFadeIn) {
    double shown = enterOpening();
    (void)shown;
    auto* sc = scene();
    ASSERT_TRUE(sc);
    auto& g = sc->groupObjects[2];
    ASSERT_TRUE(runUntil([&] { return g->content != nullptr; }, 40000));
    double at = rt.now();
    ASSERT_EQ(g->charaters.size(), 3u);
    const double expected[3][2] = {{810, 340}, {1110, 340}, {960, 540}};
    std::vector<double> started(3, -1);
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_DOUBLE_EQ(g->charaters[j]->x, expected[j][0]) << j;
        EXPECT_DOUBLE_EQ(g->charaters[j]->y, expected[j][1]) << j;
        EXPECT_DOUBLE_EQ(g->charaters[j]->alpha, 0) << j; // fading in, never sliding
    }
    runUntil(
        [&] {
            for (size_t j = 0; j < 3; ++j)
                if (started[j] < 0 && g->charaters[j]->isPlaying()) started[j] = rt.now() - at;
            return started[2] >= 0;
        },
        1000);
    for (size_t j = 0; j < 3; ++j)
        EXPECT_NEAR(started[j], 100.0 * double(j), kFrame + 1) << j;
}

TEST_F(Preamble, RecordsSlideInOneTimeInThreeExceptThoseThatAlwaysFade) {
    enterOpening();
    auto* sc = scene();
    ASSERT_TRUE(sc);
    // The opening's own chain stops here: the records are shown by hand.
    game::global().timer = libFunction::removeArrayTimer(game::global().timer);
    const auto& records = game::galleryRecords();
    for (size_t i : {size_t(0), size_t(9)}) {
        int slides = 0, shows = 150;
        double rest = 640 + records[i].direction * (280 - records[i].offsetX);
        for (int k = 0; k < shows; ++k) {
            auto& g = sc->groupObjects[i];
            g->show(nullptr);
            ASSERT_EQ(g->charaters.size(), 1u);
            slides += g->charaters[0]->x != rest;
            if (g->charaters[0]->x == rest) {
                EXPECT_EQ(g->charaters[0]->alpha, 0);
            }
            g->hide();
            run(520);
        }
        if (records[i].isAlpha) {
            EXPECT_EQ(slides, 0) << records[i].key;
        } else {
            EXPECT_NEAR(slides, shows / 3, 20) << records[i].key;
        }
    }
}

TEST_F(Preamble, SkipMidDescriptionStopsTheTypingAtOnceAndLeavesOnce) {
    enterOpening();
    auto* sc = scene();
    auto& g = sc->groupObjects[0];
    ASSERT_TRUE(runUntil([&] { return typing(g->content) && g->content->letter()[20]->isVisible; }, 20000));
    pressSkip();
    ASSERT_TRUE(sc->isExiting());
    auto visible = [&] {
        size_t n = 0;
        for (const auto& l : g->content->letter())
            n += l->isVisible;
        return n;
    };
    size_t before = visible();
    run(200);
    EXPECT_EQ(visible(), before);
    EXPECT_TRUE(typingPlays() || !audio().audible()); // until the scene hides
    // Neither SKIP nor the back key starts the exit again.
    pressSkip();
    engine::Event e;
    EXPECT_TRUE(sc->backPressed(e));
    std::vector<std::string> scenes;
    runUntil(
        [&] {
            if (scenes.empty() || scenes.back() != rt.scenes().currentName())
                scenes.push_back(rt.scenes().currentName());
            return scenes.back() == "scripts.menu";
        },
        5000);
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"scripts.chapter_preamble", "scripts.reload", "scripts.menu"}));
    EXPECT_FALSE(typingPlays());
}

TEST_F(Preamble, TheBackKeyWaitsForAPopUpElseActsAsSkipWithItsClick) {
    enterOpening();
    auto* sc = scene();
    engine::Event e;
    game::global().isShowPopup = true;
    EXPECT_TRUE(sc->backPressed(e));
    EXPECT_FALSE(sc->isExiting());
    game::global().isShowPopup = false;
    EXPECT_TRUE(sc->backPressed(e));
    EXPECT_TRUE(sc->isExiting());
    EXPECT_TRUE(audio().isActive(2)); // the click
}

TEST_F(Preamble, TheMusicRisesToTheMusicVolumeWhenEnteredFromTheMenu) {
    game::global().setting.volumeMusic = 0.7;
    enterOpening();
    run(700);
    auto music = audio().soundOn(1);
    ASSERT_TRUE(music);
    EXPECT_NE(music->name().find("trailer/bg_preamble"), std::string::npos);
    EXPECT_NEAR(audio().volume(1), 0.7, 0.02);
}

// A copy of the resources (links to the shipped files) without the bat's sheet picture and with a
// broken descriptor for the cat.
struct BrokenSheets : Preamble {
    static std::string resources(testing_support::TempFolder& tmp) {
        namespace fs = std::filesystem;
        fs::path res = tmp.file("res"), shipped = TZ_TEST_RES_DIR;
        for (const auto& e : fs::directory_iterator(shipped))
            if (e.path().filename() != "images")
                fs::create_directories(res), fs::create_symlink(e.path(), res / e.path().filename());
        for (const auto& e : fs::directory_iterator(shipped / "images"))
            if (e.path().filename() != "boots")
                fs::create_directories(res / "images"),
                    fs::create_symlink(e.path(), res / "images" / e.path().filename());
        fs::create_directories(res / "images/boots");
        for (const auto& e : fs::directory_iterator(shipped / "images/boots")) {
            std::string n = e.path().filename().string();
            if (n == "bat_color_sheet.png" || n == "cat_color_sheet.json") continue;
            fs::create_symlink(e.path(), res / "images/boots" / n);
        }
        std::ofstream(res / "images/boots/cat_color_sheet.json") << "{\"sheet\": [1, 2";
        return res.string();
    }
};

TEST(PreambleBadInput, RecordsWithoutSheetsAndEmptyTextsKeepTheGalleryGoing) {
    testing_support::TempFolder tmp;
    testing_support::markPlayedBefore(tmp);
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.resourceDir = BrokenSheets::resources(tmp);
    engine::Runtime rt(cfg);
    auto until = [&](const std::function<bool()>& done, double ms) {
        double end = rt.now() + ms;
        while (rt.now() < end && !done())
            rt.step();
        return done();
    };
    game::startGame();
    ASSERT_TRUE(until([&] { return rt.scenes().currentName() == "scripts.menu"; }, 9000));
    until([&] { return !engine::screenEffects(rt).isCovering(); }, 2000);
    rt.scenes().gotoScene("scripts.chapter_preamble");
    auto scene = [&] { return dynamic_cast<game::PreambleScene*>(rt.scenes().current()); };
    ASSERT_TRUE(until([&] { return scene() && game::global().isShowScene; }, 1000));
    auto* sc = scene();
    // An empty description (the snake's) and an empty second line: nothing to type, the chain goes on.
    sc->descriptions[10] = "";
    sc->lines[1] = "";
    EXPECT_FALSE(sc->makeSheet(3)); // the bat: no picture
    EXPECT_FALSE(sc->makeSheet(4)); // the cat: a descriptor that does not parse
    EXPECT_TRUE(sc->makeSheet(5));
    sc->slots[5] = nullptr;
    auto descriptions = sc->descriptions;
    std::vector<double> shownAt(12, -1);
    std::vector<size_t> sprites(12);
    ASSERT_TRUE(until(
        [&] {
            if (rt.scenes().currentName() != "scripts.chapter_preamble") return true;
            for (size_t i = 0; i < 12; ++i)
                if (shownAt[i] < 0 && sc->groupObjects[i]->content)
                    shownAt[i] = rt.now(), sprites[i] = sc->groupObjects[i]->charaters.size();
            return false;
        },
        120000));
    for (size_t i : {size_t(3), size_t(4)}) {
        ASSERT_GE(shownAt[i], 0) << i;
        ASSERT_GE(shownAt[i + 1], 0) << i;
    }
    // The bat and the cat show name and description without sprites, at the gallery's pace.
    auto letters = [&](size_t i) {
        auto t = game::newStoryText(nullptr, 550, 28);
        t->setText(descriptions[i]);
        return double(t->letter().size());
    };
    EXPECT_EQ(sprites[3], 0u);
    EXPECT_EQ(sprites[4], 0u);
    EXPECT_EQ(sprites[5], 1u);
    EXPECT_NEAR(shownAt[4] - shownAt[3], 10 * letters(3) + 4500, 4 * 1000.0 / 60);
    EXPECT_NEAR(shownAt[11] - shownAt[10], 4500, 4 * 1000.0 / 60);
    EXPECT_EQ(rt.scenes().currentName(), "scripts.reload");
}

} // namespace
