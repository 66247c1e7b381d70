#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/files/files.h"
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

// A write that cannot complete reports failure, keeps the old content and leaves no temporary file.
TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldFile) {
    ASSERT_TRUE(files.writeText("data_level.sys", "old", Folder::Documents));
    if (testing_support::runningAsRoot()) GTEST_SKIP() << "permissions do not apply to root";
    ASSERT_EQ(chmod(tmp.file("documents").c_str(), 0500), 0);
    EXPECT_FALSE(files.writeText("data_level.sys", "new", Folder::Documents));
    chmod(tmp.file("documents").c_str(), 0700);
    EXPECT_EQ(files.readText("data_level.sys", Folder::Documents).value_or(""), "old");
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
