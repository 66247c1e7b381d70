/*
 * Drives loading and saving of the settings, game data and level progress against real files in a
 * temporary documents folder. Most tests put raw text in that folder, call
 * `Function::load_data_state`, then compare both the globals in memory and the files read back
 * from disk, because a load also writes back what it settled on. Later tests make the write itself
 * fail, by a blocked folder or a file-size limit, and check that the file on disk stays as it was.
 * The last one covers the file library's default folders, table files and Base64.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "libraries/libFile/libFile.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

using nlohmann::json;
using testing_support::TempFolder;

namespace {

// Member order matters: `rt` and `docs` are built from `tmp`, so the folder must be declared
// first. Destruction runs in reverse, which ends the runtime before its folder object.
struct SaveTest : ::testing::Test {
    TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    std::string docs = tmp.file("documents");

    // The folder is made here so a test can place files before its first load; `put` does not
    // check its stream and would otherwise write nothing.
    SaveTest() {
        game::fillDeviceGlobals();
        game::buildGlobal();
        levelData::load();
        std::filesystem::create_directories(docs);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next load reads it. A file of the same name is replaced.
    void put(const std::string& name, const std::string& text) { std::ofstream(docs + "/" + name) << text; }
    // Parsing throws on a missing or malformed file, so a save that never happened fails the test
    // instead of passing as an empty value.
    json stored(const std::string& name) {
        std::ifstream in(docs + "/" + name);
        return json::parse(in);
    }
};

TEST_F(SaveTest, FreshInstallWritesAllThreeFilesWithTheDefaults) {
    Function::load_data_state();
    auto setting = stored("setting.sys");
    // Compares the whole object: a missing or additional key fails, while key order does not
    // matter.
    EXPECT_EQ(setting, json({{"isMusic", true},
                             {"volumeMusic", 1},
                             {"isSound", true},
                             {"volumeSound", 1},
                             {"language", "vi"},
                             {"isVibrate", true},
                             {"isJoystickController", false}}));
    EXPECT_EQ(stored("data_game.sys"), json({{"isFirstGame", true}}));
    auto levels = stored("data_level.sys");
    ASSERT_EQ(levels.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(levels[i]["id"], i + 1);
        // Indexes 0, 1 and 2 are open, that is levels 1 to 3.
        EXPECT_EQ(levels[i]["isActive"], i < 3) << i;
        EXPECT_EQ(levels[i]["star"], 0);
        EXPECT_EQ(levels[i]["score"], 0);
    }
}

TEST_F(SaveTest, PartialSettingsMergeOverTheDefaultsAndUnknownKeysSurvive) {
    put("setting.sys", R"({"language":"en","volumeSound":7,"isMusic":"yes","theme":{"dark":true}})");
    put("data_game.sys", R"({"isFirstGame":false,"installedFrom":"store"})");
    Function::load_data_state();
    const auto& s = game::global().setting;
    EXPECT_EQ(s.language, "en");
    EXPECT_EQ(s.volumeSound, 1); // clamped
    EXPECT_TRUE(s.isMusic);      // wrong type keeps the default
    auto setting = stored("setting.sys");
    // Seven default keys plus `theme`. The file held only four keys, so the load itself wrote the
    // merged settings back.
    EXPECT_EQ(setting.size(), 8u);
    EXPECT_EQ(setting["theme"], json({{"dark", true}}));
    EXPECT_EQ(setting["language"], "en");
    EXPECT_FALSE(game::global().DataGame.isFirstGame);
    EXPECT_EQ(stored("data_game.sys")["installedFrom"], "store");
}

TEST_F(SaveTest, LanguageOutsideTheTwoTakesVietnamese) {
    put("setting.sys", R"({"language":"fr"})");
    Function::load_data_state();
    EXPECT_EQ(game::global().setting.language, "vi");
}

TEST_F(SaveTest, CorruptFilesAreKeptAsBadAndTheDefaultsWritten) {
    // Nesting past the JSON bound is malformed too, however deep: the file is not walked.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // "42" is valid JSON but no record, and must be treated like text that does not parse.
    struct Case {
        const char *file, *key;
        std::string text;
        json defaultValue;
    } cases[] = {
        {"setting.sys", "language", "{not json", "vi"},
        {"setting.sys", "language", "42", "vi"},
        {"setting.sys", "language", R"({"language":"en","theme":)" + deep + "}", "vi"},
        {"data_game.sys", "isFirstGame", R"({"isFirstGame":false,"x":)" + deep + "}", true},
        {"data_level.sys", "", R"([{"id":1,"isActive":true,"x":)" + deep + "}]", 10},
    };
    for (const auto& c : cases) {
        put(c.file, c.text);
        Function::load_data_state();
        std::ifstream bad(docs + "/" + c.file + ".bad");
        std::string kept((std::istreambuf_iterator<char>(bad)), {});
        // The copy must match byte for byte. The three settings cases share one .bad name, so each
        // must also replace the copy kept before it.
        EXPECT_EQ(kept, c.text) << c.file;
        auto file = stored(c.file);
        // A case with a key compares the value under it; the level file is a list, so its length
        // is compared with the 10 default records.
        EXPECT_EQ(*c.key ? file[c.key] : json(file.size()), c.defaultValue) << c.file;
        std::filesystem::remove(docs + "/" + c.file);
    }
}

TEST_F(SaveTest, ProgressListsAreCutAndPaddedWithDefaultRecords) {
    // Records kept from the file are all open, padded ones follow the defaults. With 7 stored,
    // levels 8 to 10 are closed; with 2 stored, level 3 is still open because it is open by
    // default.
    struct Case {
        int stored;
        std::vector<bool> open; // expected isActive of levels 1..10
    } cases[] = {
        {12, {true, true, true, true, true, true, true, true, true, true}},
        {7, {true, true, true, true, true, true, true, false, false, false}},
        {0, {true, true, true, false, false, false, false, false, false, false}},
        {2, {true, true, true, false, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        json list = json::array();
        for (int i = 1; i <= c.stored; ++i)
            list.push_back({{"id", i}, {"isActive", true}, {"star", 2}, {"score", 500 * i}, {"note", "x"}});
        put("data_level.sys", list.dump());
        Function::load_data_state();
        const auto& got = *game::global().levelData;
        ASSERT_EQ(got.size(), 10u);
        auto file = stored("data_level.sys");
        ASSERT_EQ(file.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(got[i].isActive, c.open[i]) << c.stored << " level " << i + 1;
            EXPECT_EQ(got[i].id, i + 1);
            EXPECT_EQ(file[i]["isActive"], c.open[i]);
            // Only records that came from the file carry the unknown key `note`, and it must
            // survive the rewrite; padded ones have none to check.
            if (i < c.stored) {
                EXPECT_EQ(file[i]["note"], "x");
            }
        }
    }
}

TEST_F(SaveTest, StoredRecordValuesAreChecked) {
    // Out-of-range numbers are clamped (star 7.5 to 3, score -3 to 0), while a value of the wrong
    // type, "three", falls back to the default 0.
    put("data_level.sys", R"([{"id":1,"isActive":true,"star":7.5,"score":-3},{"id":2,"star":"three"},5])");
    Function::load_data_state();
    const auto& got = *game::global().levelData;
    EXPECT_EQ(got[0].star, 3);
    EXPECT_EQ(got[0].score, 0);
    EXPECT_EQ(got[1].star, 0);
    EXPECT_TRUE(got[1].isActive); // the default of level 2
    EXPECT_EQ(got[2].id, 3);      // a non-record takes its position's default
}

TEST_F(SaveTest, ALevelNumberThatIsNoLevelNumberKeepsItsPlacesNumber) {
    // 1e10 does not fit a 32-bit int, the second id is the smallest such int, and 0 lies below the
    // first level; each gives way to its index plus one.
    put("data_level.sys", R"([{"id":1e10,"isActive":true},{"id":-2147483648},{"id":0},{"id":4.0}])");
    Function::load_data_state();
    const auto& got = *game::global().levelData;
    EXPECT_EQ(got[0].id, 1);
    EXPECT_EQ(got[1].id, 2);
    EXPECT_EQ(got[2].id, 3);
    EXPECT_EQ(got[3].id, 4);
}

TEST_F(SaveTest, ResetWritesTheDefaultsAndTheNextStartIsAFirstRun) {
    put("setting.sys", R"({"language":"en","isMusic":false})");
    put("data_game.sys", R"({"isFirstGame":false})");
    Function::load_data_state();
    auto& g = game::global();
    (*g.levelData)[5].isActive = true;
    // The three resets change memory only; the files follow with `save_data_state`. Level 6,
    // opened just above, is closed by default, so its return to false shows the list was replaced.
    g.levelData = Function::dataLevelDefault();
    g.setSettingDefault();
    g.setDataDefault();
    Function::save_data_state();
    EXPECT_EQ(stored("setting.sys")["language"], "vi");
    EXPECT_EQ(stored("setting.sys")["isMusic"], true);
    EXPECT_EQ(stored("data_game.sys")["isFirstGame"], true);
    EXPECT_EQ(stored("data_level.sys")[5]["isActive"], false);
}

TEST_F(SaveTest, AFailedWriteReportsFalseAndLeavesTheOldFileWhole) {
    Function::load_data_state();
    std::string before = stored("setting.sys").dump();
    // Makes memory differ from the disk, so a write that got through would show in the comparison
    // below.
    game::global().setting.language = "en";
    {
        testing_support::FileSizeLimit full(8); // a full disk, for root as for anyone
        EXPECT_FALSE(Function::saveDataSetting());
    }
    EXPECT_EQ(stored("setting.sys").dump(), before);
    // A failed save does not roll back the value in memory.
    EXPECT_EQ(game::global().setting.language, "en");
}

// A save folder that cannot be made (its parent is a file: no rights lift that) is named once on the
// console; every save reports false and the game goes on with what it holds.
TEST(SaveFolder, AnUnwritableFolderIsNamedOnceAndTheGamePlaysOn) {
    TempFolder tmp;
    std::ofstream(tmp.file("blocker")) << "a file, not a folder";
    // Builds its own runtime because the fixture would create a usable documents folder.
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.documentsDir = tmp.file("blocker/documents");
    engine::Runtime rt{cfg};
    game::fillDeviceGlobals();
    game::buildGlobal();
    levelData::load();
    // Capture starts after the setup, so the single line expected below covers just the load and
    // the save.
    testing_support::LogCapture log;
    Function::load_data_state();
    game::global().setting.isMusic = false;
    EXPECT_FALSE(Function::saveDataSetting());
    EXPECT_FALSE(game::global().setting.isMusic);
    EXPECT_EQ(game::global().levelData->size(), 10u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(tmp.file("blocker/documents")), std::string::npos) << log.lines[0];
}

TEST_F(SaveTest, AFailedSaveSaysSoOnceAndLeavesTheOldFileWhole) {
    Function::load_data_state();
    std::string before = stored("setting.sys").dump();
    // A full disk, as the file-size limit makes one: every write fails (with the signal ignored).
    auto saveOnAFullDisk = [this] {
        std::vector<std::string> lines;
        engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
        // With the signal ignored, a write past the limit returns an error instead of ending the
        // process, which lets the save report false.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        // Lowering the hard limit cannot be undone without privileges, so this must run in the
        // child process that EXPECT_EXIT starts.
        limit.rlim_cur = limit.rlim_max = 8;
        setrlimit(RLIMIT_FSIZE, &limit);
        game::global().setting.language = "en";
        // `||` goes on only after a false result, so all three saves run exactly when each of the
        // first two fails.
        bool saved = Function::saveDataSetting() || Function::saveDataSetting() || Function::saveDataLevel();
        // One line for the run, naming the save folder, however many saves fail after it.
        bool named = lines.size() == 1 && lines[0].find(docs) != std::string::npos;
        // Leaves without running destructors, so the child does not clean up the temporary folder
        // the parent still reads. The exit code is its only report.
        std::_Exit(!saved && named ? 0 : 1);
    };
    EXPECT_EXIT(saveOnAFullDisk(), ::testing::ExitedWithCode(0), "");
    // The child shares the disk but not the memory, so the parent checks the file the failed saves
    // left.
    EXPECT_EQ(stored("setting.sys").dump(), before);
}

TEST_F(SaveTest, AWriteKilledHalfwayLeavesTheOldFileWhole) {
    Function::load_data_state();
    std::string before = stored("setting.sys").dump();
    // Over 4096 bytes against a limit of 64, so the write is sure to cross it. The value is kept
    // as JSON text, hence the dump.
    game::global().setting.otherKeys["padding"] = json(std::string(4096, 'x')).dump();
    // The file-size limit kills the writer with SIGXFSZ in the middle of its write.
    auto writeUnderLimit = [] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 64;
        setrlimit(RLIMIT_FSIZE, &limit);
        Function::saveDataSetting();
        // Reached only if the save returns; the normal exit then fails the expectation of death by
        // signal.
        std::_Exit(0);
    };
    EXPECT_EXIT(writeUnderLimit(), ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(stored("setting.sys").dump(), before);
}

TEST_F(SaveTest, FileLibraryDefaultsAndBase64) {
    std::filesystem::create_directories(tmp.file("res"));
    std::ofstream(tmp.file("res") + "/shipped.json") << "[1]";
    // The existence check finds the shipped file with no folder given, while the table reader
    // below looks in the documents and finds nothing.
    EXPECT_TRUE(libFile::fileIsExist("shipped.json"));
    EXPECT_FALSE(libFile::getTableFromFile("shipped.json").has_value()); // documents by default
    // A bare number is no table, so the save is refused.
    EXPECT_FALSE(libFile::saveTableToFile(json(3), "plain.json"));
    EXPECT_TRUE(libFile::saveTableToFileBase64(json({{"a", "ă+&= %"}}), "b64.json"));
    EXPECT_EQ(libFile::getTableFromFileBase64("b64.json"), json({{"a", "ă+&= %"}}));
    // Lengths 0 to 6 cover each remainder by three, and so each amount of padding: "foobar" fills
    // 8 characters with none, "fo" needs one `=`.
    for (std::string s : {"", "f", "fo", "foo", "foob", "fooba", "foobar"})
        EXPECT_EQ(libFile::base64Decode(libFile::base64Encode(s)), s);
    EXPECT_EQ(libFile::base64Encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(libFile::base64Encode("fo"), "Zm8=");
    // A character outside the alphabet makes the whole decode fail; it is not skipped.
    EXPECT_FALSE(libFile::base64Decode("Zm9v!").has_value());
    EXPECT_TRUE(
        libFile::copyFile("shipped.json", engine::Folder::Resource, "copy.json", engine::Folder::Documents));
    EXPECT_EQ(libFile::read("copy.json"), "[1]");
}

} // namespace
