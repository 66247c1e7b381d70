// A seeded loop of mutated replies through every reply handler of the feed and the graph clients:
// nothing crashes, everything answers, and what counts is typed and bounded.
#include <random>

#include "activity_fixture.h"

using namespace activity_test;

namespace {

// Each mutated body is tried with all of these actions, so a handler also meets replies shaped for
// another one.
const char* const kActions[] = {"insertuser",    "getlisttopic", "getlistcomments", "insertopic",
                                "insertcomment", "liketopic",    "likecomment",     "deletetopic",
                                "deletecomment", "edittopic",    "editcomment",     "countcommentnotread"};

// Well-formed replies to start from: lists, a registration, a write, a device code, a token, a
// profile and a page of friends. The feed replies carry the right key, so a mutation that leaves
// it alone gets past the key check to the code behind. Some numbers are written as strings on
// purpose, such as "8" and "12".
std::vector<std::string> seeds() {
    json topic{{"TopicId", 40},
               {"UserId", 3},
               {"Fb_Id", "100003"},
               {"FullName", "Nguyễn An"},
               {"Contents", "xem http://a.vn"},
               {"Time", 1700000000},
               {"countLikes", 2},
               {"isLike", 1},
               {"countComment", 1},
               {"countNotRead", 0}};
    return {
        json{{"key_hash", kKey}, {"id_start", 41}, {"list_topic", {topic, topic}}}.dump(),
        json{{"key_hash", kKey}, {"list_comments", {{{"CommentId", 9}, {"TopicId", 3}}}}, {"id_end", "8"}}
            .dump(),
        json{{"key_hash", kKey}, {"result", "2"}, {"infoUser", {{"UserId", "12"}}}}.dump(),
        json{{"key_hash", kKey}, {"result", 1}, {"state", "like"}, {"count", 7}, {"data", {{"TopicId", 51}}}}
            .dump(),
        json{{"code", "c"}, {"user_code", "AB"}, {"verification_uri", "https://s.test/d"}, {"interval", 5}}
            .dump(),
        json{{"access_token", "EAAB12"}}.dump(),
        json{{"id", "100001"}, {"name", "T"}, {"gender", "male"}}.dump(),
        json{{"data", {{{"id", "1"}}}}, {"paging", {{"next", std::string(kGraph) + "me/friends/?p=2"}}}}
            .dump(),
    };
}

std::string mutate(std::string s, std::mt19937& g) {
    // Pieces that upset structure, type or range: 1e999 is too large for a double, the run of
    // nines is above the signed 64-bit limit but below the unsigned one, and \xC3 is the first
    // half of a two-byte UTF-8 letter.
    static const std::vector<std::string> pieces{
        "\"",   "{",     "}",    "[",  "]",  ",",       ":",    "null",
        "-1",   "1e999", "\"\"", "{}", "[]", "\\u0000", "\xC3", "9999999999999999999",
        "true", "0.5"};
    int edits = 1 + static_cast<int>(g() % 4);
    // The check for empty protects the remainder below, since cutting at position 0 leaves nothing
    // and g() % 0 would be undefined.
    for (int e = 0; e < edits && !s.empty(); ++e) {
        size_t at = g() % s.size();
        switch (g() % 5) {
        case 0:
            s[at] = static_cast<char>(g() % 256);
            break;
        case 1:
            // Removes 1 to 8 bytes; erase stops at the end of the string by itself.
            s.erase(at, 1 + g() % 8);
            break;
        case 2:
            s.insert(at, pieces[g() % pieces.size()]);
            break;
        case 3:
            // Cuts the reply off at this point, like a transfer that broke down.
            s.resize(at);
            break;
        default:
            // Copies 1 to 16 bytes of the reply to another place, which can double keys or
            // brackets.
            s.insert(at, s.substr(g() % s.size(), 1 + g() % 16));
            break;
        }
    }
    return s;
}

struct MutatedReplies : ActivityFixture {};

TEST_F(MutatedReplies, NoneCrashesAndWhatCountsIsBounded) {
    boot();
    // The seed is fixed, so a failing round comes again in the next run of the same build.
    std::mt19937 g(20261226);
    auto base = seeds();
    rt->service<engine::Files>().writeText("token.sys", "tok", engine::Folder::Documents);
    Facebook::login({});
    int answers = 0, expected = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string body = mutate(base[g() % base.size()], g);
        // A rejected body gives an empty result and is fine. Only what passes the check is held to
        // the limit of 200 rows.
        for (const char* action : kActions)
            if (auto r = libActivity::checkReply(action, body, kKey))
                for (const char* list : {"list_topic", "list_comments"})
                    if (r->contains(list)) {
                        EXPECT_LE((*r)[list].size(), 200u);
                    }
        if (auto dc = Facebook::readDeviceCode(body)) {
            // An interval of 0 or less would make the login poll without a pause.
            EXPECT_GE(dc->interval, 1);
        }
        Facebook::readPolledToken(body);
        // Lets rounds 0, 10, 20 and so on through, 300 of the 3000, as the calls below need frames
        // to be answered.
        if (round % 10) continue;
        // Through the handlers themselves, every tenth.
        transport->on(std::string(kFeed), {.status = 200, .body = body});
        transport->on(std::string(kGraph), {.status = 200, .body = body});
        // Takes any arguments, so one counter serves callbacks of different signatures.
        auto one = [&](auto&&...) { ++answers; };
        libActivity::loadListTopic("bottom", 10, one);
        libActivity::loadListComments(3, "top", {}, one);
        libActivity::countCommentNotRead(one);
        Facebook::getMe(one);
        // Each call owes exactly one answer, good or bad, so the total must be 300 * 4 = 1200. A
        // lost or doubled callback shows in the comparison after the loop.
        expected += 4;
        if (!Facebook::getAccessToken()) Facebook::login({}); // a dropped token comes back for the next round
        rt->service<engine::Files>().writeText("token.sys", "tok", engine::Folder::Documents);
        frames(2);
    }
    frames(5);
    EXPECT_EQ(answers, expected);
    auto t = libActivity::topicCursors();
    // The cursors may be unset, but when both are set they must not have crossed, whatever ids the
    // mutated lists brought.
    EXPECT_TRUE(!t.oldest || !t.newest || *t.oldest <= *t.newest);
}

} // namespace
