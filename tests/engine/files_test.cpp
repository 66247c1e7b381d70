#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

using engine::Files;
using engine::Folder;
using testing_support::TempFolder;

namespace {

struct FilesTest : ::testing::Test {
    TempFolder tmp;
    engine::Runtime rt{testing_support::testConfig(tmp)};
    Files& files = rt.service<Files>();
};

TEST(FileNames, RefusesPathsThatLeaveTheFolder) {
    struct Case {
        const char* name;
        bool safe, plain;
    } cases[] = {
        {"setting.sys", true, true}, {"audio/mp3/bg/main.mp3", true, false},
        {"", false, false},          {"/etc/passwd", false, false},
        {"..", false, false},        {"../x", false, false},
        {"a/../../x", false, false}, {"a/..", false, false},
        {"..x", true, false},        {".hidden", true, false},
        {"bad\nname", false, false}, {"12_34_activity.png", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::isSafeRelativeName(c.name), c.safe) << c.name;
        EXPECT_EQ(engine::isPlainFileName(c.name), c.plain) << c.name;
    }
}

TEST_F(FilesTest, WritesCreateAPrivateFolderAndReadBack) {
    EXPECT_FALSE(files.exists("setting.sys", Folder::Documents));
    ASSERT_TRUE(files.writeText("setting.sys", "{\"a\":1}", Folder::Documents));
    EXPECT_TRUE(files.exists("setting.sys", Folder::Documents));
    EXPECT_EQ(files.readText("setting.sys", Folder::Documents).value_or(""), "{\"a\":1}");

    struct stat st;
    ASSERT_EQ(stat(tmp.file("documents").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(tmp.file("documents/setting.sys").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::vector<std::uint8_t> bytes{0, 1, 255, 10};
    ASSERT_TRUE(files.writeBytes("blob", bytes, Folder::Temporary));
    EXPECT_EQ(files.readBytes("blob", Folder::Temporary).value(), bytes);

    EXPECT_TRUE(files.remove("blob", Folder::Temporary));
    EXPECT_FALSE(files.remove("blob", Folder::Temporary));
    EXPECT_FALSE(files.readText("blob", Folder::Temporary));
}

TEST_F(FilesTest, RefusedNamesTouchNothing) {
    for (const char* name : {"../escape.txt", "/tmp/escape.txt", "", "sub/../../escape.txt"}) {
        EXPECT_FALSE(files.writeText(name, "x", Folder::Documents)) << name;
        EXPECT_FALSE(files.exists(name, Folder::Documents)) << name;
        EXPECT_FALSE(files.readText(name, Folder::Documents)) << name;
        EXPECT_FALSE(files.remove(name, Folder::Documents)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.file("escape.txt")));
    // The resource folder is read-only to the game.
    std::filesystem::create_directories(tmp.file("res"));
    EXPECT_FALSE(files.writeText("x.json", "{}", Folder::Resource));
    EXPECT_FALSE(std::filesystem::exists(tmp.file("res/x.json")));
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A write that cannot complete reports failure, keeps the old content, leaves no temporary file and
// says once which folder cannot be written.
TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldFile) {
    ASSERT_TRUE(files.writeText("data_level.sys", "old", Folder::Documents));
    testing_support::LogCapture log;
    {
        testing_support::FileSizeLimit limit(2);
        EXPECT_FALSE(files.writeText("data_level.sys", "new content", Folder::Documents));
        EXPECT_FALSE(files.writeText("data_level.sys", "newer content", Folder::Documents));
    }
    EXPECT_EQ(files.readText("data_level.sys", Folder::Documents).value_or(""), "old");
    EXPECT_EQ(namesIn(tmp.file("documents")), std::vector<std::string>{"data_level.sys"});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(tmp.file("documents")), std::string::npos) << log.lines[0];
}

// A writer killed in the middle leaves its temporary behind; the next run's first write into that
// folder clears it, but never a temporary that a live writer holds, nor a name of another pattern.
TEST(FilesLitter, TemporariesOfKilledWritersGoAtTheFirstWrite) {
    TempFolder tmp;
    std::string docs = tmp.file("documents");
    std::filesystem::create_directories(docs);
    auto killedWriter = [&] {
        testing_support::FileSizeLimit limit(8);
        std::signal(SIGXFSZ, SIG_DFL); // the limit kills, as a power cut would stop the writer
        engine::writeFileAtomic(docs + "/setting.sys", std::string(4096, 'x'));
        std::_Exit(0);
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EXIT(killedWriter(), ::testing::KilledBySignal(SIGXFSZ), "");
    for (const char* other : {".setting.sys.tmp-12", "notes.tmp-abcdef", ".setting.sys.bad"})
        std::ofstream(docs + "/" + other) << "x";
    int live = open((docs + "/.data_game.sys.tmp-Live01").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    size_t litter = 0;
    for (const auto& n : namesIn(docs))
        litter += engine::isOwnTemporaryName(n);
    EXPECT_EQ(litter, 4u); // three killed writers and the live one

    engine::Runtime rt{testing_support::testConfig(tmp)};
    ASSERT_TRUE(rt.service<Files>().writeText("data_level.sys", "[]", Folder::Documents));
    close(live);
    EXPECT_EQ(namesIn(docs),
              (std::vector<std::string>{".data_game.sys.tmp-Live01", ".setting.sys.bad",
                                        ".setting.sys.tmp-12", "data_level.sys", "notes.tmp-abcdef"}));
}

TEST_F(FilesTest, FailedRenameReportsFailureAndCleansUp) {
    // The rename over a non-empty folder fails even for root: the last step of the write.
    std::filesystem::create_directories(tmp.file("documents/setting.sys/inside"));
    EXPECT_FALSE(files.writeText("setting.sys", "{}", Folder::Documents));
    size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp.file("documents"))) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "temporary file left behind";
    // A write into a sub-folder that does not exist fails too.
    EXPECT_FALSE(files.writeText("missing/setting.sys", "{}", Folder::Documents));
}

TEST(Json, DecodingNeverThrows) {
    for (const char* bad : {"", "{", "not json", "{\"a\":}", "[1,2", "\xff\xfe", "{} trailing"}) {
        std::string error;
        EXPECT_FALSE(engine::decodeJson(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    auto v = engine::decodeJson(R"({"language":"en","n":[1,2]})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["language"], "en");
    EXPECT_EQ(engine::decodeJson("3")->get<int>(), 3);
    // Invalid UTF-8 inside a value is replaced when encoding, not thrown.
    nlohmann::json broken = std::string("a\xff") + "b";
    EXPECT_NO_THROW(engine::encodeJson(broken));
}

// Nesting past the bound is malformed, however deep, and costs no recursion; brackets inside texts
// are not nesting.
TEST(Json, NestingDeeperThanTheBoundIsMalformed) {
    auto nested = [](int depth, const char* open, const char* close) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += open;
        for (int i = 0; i < depth; ++i)
            s += close;
        return s;
    };
    struct Case {
        std::string text;
        bool decodes;
    } cases[] = {
        {nested(engine::kJsonMaxDepth, "[", "]"), true},
        {nested(engine::kJsonMaxDepth + 1, "[", "]"), false},
        {nested(100000, "{\"a\":", "}"), false},
        {"{\"k\":" + nested(100000, "[", "]") + "}", false},
        {"[\"" + std::string(1000, '[') + "\\\"[\"]", true},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(engine::decodeJson(c.text, &error).has_value(), c.decodes) << c.text.substr(0, 80);
        EXPECT_EQ(error.empty(), c.decodes);
    }
}

TEST(Log, ExcerptsOfOutsideTextAreShortAndInert) {
    EXPECT_EQ(engine::excerpt("ok"), "ok");
    EXPECT_EQ(engine::excerpt("a\nb\x1b[2J"), "a\\nb\\x1b[2J");
    std::string big(300, 'x');
    EXPECT_EQ(engine::excerpt(big), std::string(200, 'x') + "... (300 bytes)");
    // Never half a character.
    std::string vi = std::string(199, 'a') + "\u0103" + "b";
    EXPECT_EQ(engine::excerpt(vi), std::string(199, 'a') + "... (202 bytes)");
}

TEST_F(FilesTest, JsonFilesRoundTripAndBadFilesReadAsMissing) {
    nlohmann::json value = {{"isMusic", true}, {"language", "vi"}, {"extra", {1, 2, 3}}};
    ASSERT_TRUE(files.writeJson("setting.sys", value, Folder::Documents));
    EXPECT_EQ(files.readJson("setting.sys", Folder::Documents).value(), value);
    ASSERT_TRUE(files.writeText("setting.sys", "{broken", Folder::Documents));
    EXPECT_FALSE(files.readJson("setting.sys", Folder::Documents));
    EXPECT_FALSE(files.readJson("none.sys", Folder::Documents));
}

TEST(FilesFolders, DefaultsFollowXdgVariables) {
    TempFolder tmp;
    setenv("XDG_DATA_HOME", tmp.file("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", tmp.file("cache").c_str(), 1);
    engine::Runtime rt{{.app = {.folder = "tarrik-zuve"}}}; // no folders configured
    auto& files = rt.service<Files>();
    EXPECT_EQ(files.folderPath(Folder::Documents), tmp.file("data/tarrik-zuve"));
    EXPECT_EQ(files.folderPath(Folder::Temporary), tmp.file("cache/tarrik-zuve"));
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
}

} // namespace
