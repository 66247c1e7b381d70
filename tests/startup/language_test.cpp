/*
 * Looks up texts by key and language and compares them with the exact wording expected. The
 * fixture builds the global state and then loads the tables; after that a test switches language
 * by writing the setting, with no reload. Lookup therefore depends on two shared things: the
 * loaded tables and the global setting at the moment of the call.
 */
#include <gtest/gtest.h>

#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"

namespace {

struct LanguageTest : ::testing::Test {
    engine::Runtime rt{gameConfig()};
    LanguageTest() {
        // The globals must exist before the tables load, because loading takes the female
        // character's name into the texts.
        game::buildGlobal();
        language::load();
    }
    void use(const std::string& code) { game::global().setting.language = code; }
};

TEST_F(LanguageTest, LooksUpTheCurrentLanguage) {
    // An unset value leaves its placeholder in the text, so {1} survives while the second value
    // still goes in, and 3.0 prints as 3. Leading dots are skipped and the key ends at the next
    // dot: "exit.anything.more" finds "exit". An unknown key or language gives an empty string.
    struct Case {
        const char* lang;
        const char* key;
        std::vector<engine::Value> values;
        std::string want;
    } cases[] = {
        {"vi", "txt_ok", {}, "ĐỒNG Ý"},
        {"en", "txt_ok", {}, "OK"},
        {"en",
         "collect_items",
         {3.0, std::string("STRAW")},
         "YOU NEED TO COMPLETE COLLECTION 3 STRAW AND FIND THE SAFE ESCAPE TO COMPLETE THIS LEVEL"},
        {"en",
         "collect_items",
         {engine::Value{}, std::string("STRAW")},
         "YOU NEED TO COMPLETE COLLECTION {1} STRAW AND FIND THE SAFE ESCAPE TO COMPLETE THIS LEVEL"},
        {"vi",
         "go_to_facebook_device",
         {std::string("a.b/device"), std::string("XY12")},
         "Hãy vào\na.b/device\nvà nhập mã sau:\nXY12"},
        {"en", "exit.anything.more", {}, "Do you sure you want to quit?"},
        {"en", "..txt_loading.", {}, "Loading..."},
        {"vi", "txt_loading", {}, "Đang tải..."},
        {"en", "no_such_key", {}, ""},
        {"vi", "no_such_key", {}, ""},
        {"en", "", {}, ""},
        {"fr", "txt_ok", {}, ""},
        {"en", "txt_protect_female", {}, "DIDE"},
        {"vi", "txt_protect_female", {}, "DIDE"},
        {"en", "network_error", {}, "Network error. Please check your connection!"},
        {"en",
         "description_birdmale",
         {std::string("Tarrik")},
         "Tarrik is a young migratory bird with a brave heart. Each winter Tarrik flies south over caves "
         "and mountains. This year Tarrik has one more reason to fly: love."},
    };
    for (const auto& c : cases) {
        use(c.lang);
        EXPECT_EQ(language::get(c.key, c.values), c.want) << c.lang << " " << c.key;
    }
}

TEST_F(LanguageTest, BothTablesHoldTheSameKeysWithText) {
    const auto* en = language::table("en");
    const auto* vi = language::table("vi");
    ASSERT_TRUE(en && vi);
    EXPECT_EQ(en->size(), 82u);
    // Equal sizes, plus each English key being found in Vietnamese, prove the key sets identical
    // without a second loop.
    ASSERT_EQ(en->size(), vi->size());
    for (const auto& [key, text] : *en) {
        ASSERT_TRUE(vi->count(key)) << key;
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_FALSE(vi->at(key).empty()) << key;
    }
}

TEST_F(LanguageTest, TheFemaleNameIsTakenWhenTheTablesLoad) {
    game::global().nameCharacters.birdfemale = "Someone";
    use("en");
    EXPECT_EQ(language::get("txt_protect_female"), "DIDE");
}

} // namespace
