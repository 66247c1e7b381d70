/*
 * Checks how settings are filled from a JSON file, from environment variables and from
 * command-line overrides, which source wins, and what is logged when the input is bad. Each
 * fixture test builds a runtime on its own temporary folder, takes the settings service from it
 * and collects the log lines, so stored values and console output can be checked together. Three
 * of these tests call the loaders directly; two go through the start-up code, with XDG_CONFIG_HOME
 * pointing at the temporary folder during the call. The help text is checked without a runtime.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "boot.h"
#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "support/temp_folder.h"

using engine::Settings;

namespace {

// The member order matters: the runtime's folders lie inside tmp, settings refers into the
// runtime, and the log sink writes to logged, so each must exist before the next. The destructor
// body puts the old sink back before the members go, so nothing logged during their destruction
// reaches a dead vector.
struct SettingsTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    Settings& settings = rt.service<Settings>();
    std::vector<std::string> logged;
    engine::LogSink previous = engine::setLogSink([this](const std::string& l) { logged.push_back(l); });
    ~SettingsTest() override { engine::setLogSink(previous); }

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // mode changes. Mode 0644 lets others read the file whatever the umask, which the test
    // expecting a "chmod 600" line depends on.
    std::string writeConfig(const std::string& text) {
        std::ofstream(tmp.file("config.json")) << text;
        std::filesystem::permissions(tmp.file("config.json"), std::filesystem::perms(0644));
        return tmp.file("config.json");
    }
};

TEST_F(SettingsTest, NothingIsSetWithoutASource) {
    for (const auto& s : settingsTable())
        EXPECT_FALSE(settings.has(s.key)) << s.key;
    // A missing file counts as success: having no config file is a normal start.
    EXPECT_TRUE(settings.loadFile(tmp.file("missing.json")));
    EXPECT_EQ(settings.get(setting::ServerUrl), "");
}

TEST_F(SettingsTest, CommandLineBeatsEnvironmentBeatsFile) {
    ASSERT_TRUE(settings.loadFile(writeConfig(
        R"({"serverUrl":"http://file","feedKey":"k-file","graphUrl":"http://g-file","unknown":"x","pageUrl":7})")));
    std::map<std::string, std::string> env = {{"TZ_SERVER_URL", "http://env"}, {"TZ_FEED_KEY", "k-env"}};
    // The lookup answers null for a variable that is not set. The pointers it returns belong to
    // the strings in env, which outlives the call.
    settings.applyEnvironment([&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
    ASSERT_TRUE(settings.applyOverrides({{"serverUrl", "http://cli"}, {"storeUrl", "http://store"}}));

    EXPECT_EQ(settings.get(setting::ServerUrl), "http://cli");
    EXPECT_EQ(settings.get(setting::FeedKey), "k-env");
    EXPECT_EQ(settings.get(setting::GraphUrl), "http://g-file");
    EXPECT_EQ(settings.get(setting::StoreUrl), "http://store");
    // The file gives a JSON number here, and it reads back as text.
    EXPECT_EQ(settings.get(setting::PageUrl), "7");
    // The unknown key, and the file holding a secret that others may read; never the secret itself.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("unknown"), std::string::npos);
    EXPECT_NE(logged[1].find("chmod 600"), std::string::npos);
    for (const auto& l : logged)
        EXPECT_EQ(l.find("k-file"), std::string::npos);
}

TEST_F(SettingsTest, BadInputIsReportedNotFatal) {
    std::string error;
    EXPECT_FALSE(settings.loadFile(writeConfig("[1,2]"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(settings.loadFile(writeConfig("{not json"), &error));
    // One unknown key fails the call, yet pageUrl from the same list is stored, so overrides are
    // not all-or-nothing. Keys are case-sensitive: serverURL is not serverUrl.
    EXPECT_FALSE(settings.applyOverrides({{"pageUrl", "http://p"}, {"serverURL", "x"}}, &error));
    EXPECT_NE(error.find("serverURL"), std::string::npos);
    EXPECT_EQ(settings.get(setting::PageUrl), "http://p");
    EXPECT_FALSE(settings.set("noSuchKey", "v"));
}

// The file holds secrets: a broken one is named with the place where it broke, once, and its text
// (the parser's own message quotes it) never reaches the console.
TEST_F(SettingsTest, ABrokenFileIsNamedByItsPlaceNeverItsText) {
    setenv("XDG_CONFIG_HOME", tmp.path().c_str(), 1); // keeps the user's own config.json out
    std::filesystem::create_directories(tmp.file("tarrik-zuve"));
    // The text stops after the colon on its third line, so the parser fails there, after it has
    // already passed a complete feedKey.
    std::ofstream(tmp.file("tarrik-zuve/config.json"))
        << "{\n  \"feedKey\": \"s3cret-feed-key\",\n  \"serverUrl\": ";
    rt.mutableConfig().resourceDir = TZ_TEST_RES_DIR;
    game::appDescription().boot(rt, {});
    unsetenv("XDG_CONFIG_HOME");
    size_t named = 0;
    for (const auto& l : logged) {
        EXPECT_EQ(l.find("s3cret"), std::string::npos) << l;
        if (l.find("config.json") != std::string::npos) {
            ++named;
            EXPECT_NE(l.find("line 3, column"), std::string::npos) << l;
        }
    }
    EXPECT_EQ(named, 1u);
    // The key stood before the break, but nothing from a file that fails to parse is kept.
    EXPECT_EQ(settings.get(setting::FeedKey), "");
}

TEST_F(SettingsTest, StartUpReadsTheUsersConfigFile) {
    setenv("XDG_CONFIG_HOME", tmp.path().c_str(), 1); // keeps the user's own config.json out
    std::filesystem::create_directories(tmp.file("tarrik-zuve"));
    std::ofstream(tmp.file("tarrik-zuve/config.json")) << R"({"graphUrl":"https://graph.test/"})";
    EXPECT_TRUE(engine::loadSettings(rt, {{"serverUrl", "http://cli"}}));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settings.get(setting::GraphUrl), "https://graph.test/");
    EXPECT_EQ(settings.get(setting::ServerUrl), "http://cli");
}

TEST(SettingsHelp, ListsEverySettingButNoValue) {
    std::string help = engine::settingsHelp(settingsTable(), appIdentity().folder);
    for (const auto& s : settingsTable()) {
        EXPECT_NE(help.find(s.key), std::string::npos) << s.key;
        EXPECT_NE(help.find(s.env), std::string::npos) << s.env;
    }
}

} // namespace
