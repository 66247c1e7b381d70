/*
 * Checks the feed's helpers: form encoding, URL splitting, text handling that counts characters
 * instead of bytes, links inside bitmap text, and avatar downloads. The first tests call plain
 * functions; the link and avatar fixtures add a runtime with a stage, files and network. Avatars
 * depend on time: the scripted picture takes 1500 ms, and the tests advance the clock to see who
 * downloads, who waits and what is left on disk. The list file written after a download is what
 * the next start-up reads to delete old pictures.
 */
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "activity/libFunction.h"
#include "activity/libUtf8.h"
#include "engine/files/files.h"
#include "engine/network/scripted/scripted_transport.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "support/game/bmf_fixture.h"
#include "support/temp_folder.h"

namespace fn = activity::libFunction;
namespace u8 = activity::libUtf8;
using nlohmann::json;

namespace {

// A standard application/x-www-form-urlencoded reading.
std::map<std::string, std::string> decodeForm(const std::string& body) {
    auto decode = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size() + 0 && i + 2 <= s.size() - 1) {
                // "%2B" gives 0x2B, a plus. The condition above ensures that two digits are left;
                // skipping them here and the percent sign in the loop header moves past all three
                // characters.
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> out;
    size_t at = 0;
    // The bound includes the end, so an empty body or a trailing ampersand yields one more pair
    // with an empty key. Such a stray pair would show in the size check of the test.
    while (at <= body.size()) {
        size_t amp = body.find('&', at);
        std::string pair = body.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        size_t eq = pair.find('=');
        // The pair is split before it is decoded, so an encoded ampersand or equals sign inside a
        // value cannot cut it. A key without an equals sign gets an empty value.
        out[decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
        if (amp == std::string::npos) break;
        at = amp + 1;
    }
    return out;
}

// The text holds each character with a meaning in a form body, plus a newline and multi-byte
// letters. Of the four additions three arrive: a pair with an empty key is dropped, one with an
// empty value is kept.
TEST(FeedForm, ValuesRoundTripThroughAStandardDecoder) {
    const std::string tricky = "a+b & c%d = e f\nline Vịệt Nam đẹp";
    auto b = fn::createQueryString("POST");
    b.add("text", tricky);
    b.add("record", json{{"Contents", tricky}});
    b.add("empty", "");
    b.add("", "ignored");
    auto form = decodeForm(b.get());
    EXPECT_EQ(form.size(), 3u);
    EXPECT_EQ(form["text"], tricky);
    EXPECT_EQ(json::parse(form["record"])["Contents"], tricky);
    EXPECT_EQ(form["empty"], "");
    EXPECT_NE(b.get().find("&empty="), std::string::npos);
}

TEST(FeedUrlTools, QueryGapsAndUrlParts) {
    auto q = fn::getQueryString("https://video.test/watch?feature&v=abc");
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FALSE(q[0]); // position 1 stays empty: no video link for the overlay
    EXPECT_EQ(q[1]->key, "v");
    EXPECT_FALSE(fn::splitUrl("no scheme here"));
    // The empty part in the middle is kept, the one after the last separator is not.
    EXPECT_EQ(fn::split("a&&b&", "&"), (std::vector<std::string>{"a", "", "b"}));
}

// Positions start at 1, negative ones count from the end, and both ends are included: -2 to -1 of
// "Chào" is "ào". Positions outside the text are clipped, a start past the end gives an empty
// text, and a missing end means up to the last character.
TEST(FeedUtf8, SubAndFindCountCharacters) {
    struct Case {
        long i;
        std::optional<long> j;
        const char* out;
    } cases[] = {{-2, -1, "ào"}, {3, 2, ""}, {0, 99, "Chào"}, {2, std::nullopt, "hào"}};
    for (const auto& c : cases)
        EXPECT_EQ(u8::sub(std::string("Chào"), c.i, c.j), c.out) << c.i;
    EXPECT_FALSE(u8::sub(std::nullopt, 1, 2));
    auto m = u8::find("đi xem http://a.vn", "h[a-z]+", 1);
    ASSERT_TRUE(m);
    // The h is the eighth character but the ninth byte, since the first letter takes two bytes.
    EXPECT_EQ(m->start, 8u);
    EXPECT_EQ(m->text, "http");
    EXPECT_EQ(u8::len("Đường"), 5u);
    // "Xin chào" is exactly eight characters; the dots come on top of the limit.
    EXPECT_EQ(u8::splitAddDot("Xin chào bạn", 8), "Xin chào...");
}

// The texts hang under a group on the stage. The folder is declared before the runtime so that it
// outlives it.
struct Links : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    engine::GroupPtr parent = std::make_shared<engine::Group>();
    libBmf::FontPtr font = testing_support::loadMiniFont();
    void SetUp() override { rt.stage()->insert(parent); }
    libBmf::TextPtr text(const std::string& s, std::optional<double> width = std::nullopt) {
        return libBmf::newText(
            {.text = s, .font = "Mini", .align = "left", .width = width, .parent = parent});
    }
};

TEST_F(Links, OnlyHttpOrWwwMakeLinksAndGluedLettersBelongToThem) {
    struct Case {
        const char* text;
        std::vector<std::string> links;
    } cases[] = {
        {"see example.com now", {}},
        {"go www.", {}},
        {"xem http://a.vn/đường nhé", {"http://a.vn/đường"}},
        {"hai www.b.vn và https://c.vn:8080/x?y=1#z", {"www.b.vn", "https://c.vn:8080/x?y=1#z"}},
    };
    for (const auto& c : cases) {
        auto t = text(c.text);
        // Links are read from the finished text object, not from the string, so that each one can
        // hold its own letters. A null text gives an empty list.
        auto groups = fn::getGroupLink(t);
        std::vector<std::string> got;
        for (const auto& g : groups)
            got.push_back(g->value);
        EXPECT_EQ(got, c.links) << c.text;
    }
    EXPECT_TRUE(fn::getGroupLink(nullptr).empty());
    // The longest text a post can carry, glued into one run, is searched whole.
    std::string run = std::string(1990, 'a') + "http://b.c";
    auto m = u8::find(run, fn::kLinkPattern);
    ASSERT_TRUE(m);
    // 1990 letters and the ten characters of the address make 2000, and the end position is
    // included. The match must reach the very last character.
    EXPECT_EQ(m->end, 2000u);
}

TEST_F(Links, ALinkAfterAWrapIsColouredOnItsOwnLetters) {
    // The wrap drops a space: each letter of the link still pairs with its own character.
    auto t = text("abab abab http://abc.ab", 60);
    ASSERT_GT(t->lines().size(), 1u);
    auto groups = fn::getGroupLink(t);
    ASSERT_EQ(groups.size(), 1u);
    auto& g = *groups[0];
    EXPECT_EQ(g.letter.size(), 13u);
    g.setFillColor(1, 0, 0);
    // The fill set above has no green, so a green of 0 marks a letter that took the colour.
    int red = 0;
    for (const auto& l : g.letter)
        red += l.object->fill.g == 0;
    EXPECT_EQ(red, 5); // a b c a b: the letters the font has
    EXPECT_EQ(g.numChildren(), 13u);
}

struct Avatars : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    engine::ScriptedTransport* transport = nullptr;
    static std::string png() {
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end.
        std::string p("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29);
        return p + std::string(64, '\0');
    }
    void SetUp() override {
        rt.service<engine::Settings>().set(setting::GraphUrl, "https://graph.test/");
        auto t = std::make_unique<engine::ScriptedTransport>(rt);
        transport = t.get();
        rt.service<engine::Network>().setTransport(std::move(t));
        // The delay leaves time for a second row to ask for the same picture while the first
        // download is still running.
        transport->on("https://graph.test/", {.status = 200, .body = png(), .delayMs = 1500});
    }
    engine::Files& files() { return rt.service<engine::Files>(); }
    fn::AvatarViewPtr row() {
        auto v = std::make_shared<fn::AvatarView>(80, 80);
        rt.stage()->insert(v);
        return v;
    }
};

// The first row starts the request. The second finds it under way and gets a timer instead: its
// check at 1 s comes before the picture at 1.5 s, so the one at 2 s picks it up.
TEST_F(Avatars, TwoRowsOfOnePlayerShareOneDownload) {
    fn::load();
    int done = 0;
    double secondAt = 0;
    auto first = row(), second = row();
    auto w1 = fn::addAvatar(first, "100002", 7, [&] { ++done; });
    auto w2 = fn::addAvatar(second, "100002", 7, [&] {
        ++done;
        secondAt = rt.now();
    });
    EXPECT_TRUE(w1.requestId);
    EXPECT_FALSE(w2.requestId);
    EXPECT_TRUE(w2.timer);
    rt.advance(2500);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(transport->sent()[0].url, "https://graph.test/100002/picture?width=150&height=150");
    EXPECT_NEAR(secondAt, 2000, 20); // picked up at the second check, a second apart
    EXPECT_EQ(fn::List_Avatar_Downloaded(), std::vector<std::string>{"100002_7_activity.png"});
    EXPECT_EQ(json::parse(*files().readText("avatar_activity.txt", engine::Folder::Temporary)),
              json::array({"100002_7_activity.png"}));
    // A third row finds the file at once.
    int third = 0;
    fn::addAvatar(row(), "100002", 7, [&] { ++third; });
    EXPECT_EQ(third, 1);
}

// The row is removed and its request cancelled while the download is open. The player must then
// leave the list of running downloads, or a later row would wait for a picture that never comes.
TEST_F(Avatars, AnEarlyReleasedRowBlocksNothingAndBadIdsMakeNoRequest) {
    auto early = row();
    auto w = fn::addAvatar(early, "100003", 4);
    early->removeSelf(); // the row went before its picture came
    rt.service<engine::Network>().cancel(w.requestId);
    EXPECT_TRUE(fn::List_Avatar_Downloading().empty());
    int done = 0;
    auto later = fn::addAvatar(row(), "100003", 4, [&] { ++done; });
    EXPECT_TRUE(later.requestId);
    rt.advance(1600);
    EXPECT_EQ(done, 1);
    size_t sent = transport->sent().size();
    // Path characters, a space and a negative id are each refused before a request is made.
    for (auto [fb, id] : {std::pair{"../x", 4LL}, std::pair{"1 2", 4LL}, std::pair{"100004", -1LL}}) {
        fn::addAvatar(row(), fb, id);
        EXPECT_EQ(transport->sent().size(), sent) << fb;
    }
}

TEST_F(Avatars, APictureThatIsNoPictureIsDeleted) {
    // Replaces the fixture's reply and has no delay, so 100 ms are enough. The status is a
    // success: the content alone decides that the file does not stay.
    transport->on("https://graph.test/", {.status = 200, .body = std::string("<html>no</html>")});
    fn::addAvatar(row(), "100005", 2);
    rt.advance(100);
    EXPECT_FALSE(files().exists("100005_2_activity.png", engine::Folder::Temporary));
    auto huge = png();
    // This is the highest byte of the big-endian width in the PNG header, so the width of 16
    // becomes 0x7F000010.
    huge[16] = 0x7F; // a width past 4096
    EXPECT_FALSE(fn::isSafePicture(std::vector<std::uint8_t>(huge.begin(), huge.end())));
    auto ok = png();
    EXPECT_TRUE(fn::isSafePicture(std::vector<std::uint8_t>(ok.begin(), ok.end())));
}

// A file must be on the list and also have the form of an avatar name to be deleted. "token.sys"
// and "x" are listed but have another form, and "3_4_activity.png" has the form but is not listed,
// so these three stay.
TEST_F(Avatars, TheStartUpDeletesOnlyListedAvatarNames) {
    for (const char* name : {"1_2_activity.png", "x", "token.sys", "3_4_activity.png"})
        files().writeText(name, "bytes", engine::Folder::Temporary);
    files().writeText("avatar_activity.txt", R"(["1_2_activity.png","../x","token.sys","x",7])",
                      engine::Folder::Temporary);
    fn::load();
    EXPECT_TRUE(files().exists("1_2_activity.png", engine::Folder::Temporary)); // off the start-up's path
    rt.step();
    EXPECT_FALSE(files().exists("1_2_activity.png", engine::Folder::Temporary));
    for (const char* kept : {"x", "token.sys", "3_4_activity.png"})
        EXPECT_TRUE(files().exists(kept, engine::Folder::Temporary)) << kept;
    // The list is written back empty, so the names it refused are not tried again at the next
    // start.
    EXPECT_EQ(*files().readText("avatar_activity.txt", engine::Folder::Temporary), "[]");
    fn::load(); // once per run
}

} // namespace
