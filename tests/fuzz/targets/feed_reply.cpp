// A feed service reply as the feed client checks it for every action, and as the topic list, the
// comment list and the registration take it (a 200 reply with the input as its body).
#include <nlohmann/json.hpp>

#include "activity/libActivity.h"
#include "engine/network/scripted/scripted_transport.h"
#include "engine/settings/settings.h"
#include "harness.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"

namespace {
constexpr const char* kKey = "FUZZKEY000000000000000000000000X";
constexpr const char* kFeed = "https://feed.test/";
const char* const kActions[] = {"insertuser",    "getlisttopic", "getlistcomments", "insertopic",
                                "insertcomment", "liketopic",    "likecomment",     "deletetopic",
                                "deletecomment", "edittopic",    "editcomment",     "countcommentnotread"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    const std::string body(fuzz::text(data, size));
    for (const char* action : kActions) {
        // An empty result means the reply was refused, which arbitrary bytes may well cause. The
        // checks below bind only a reply that was let through.
        auto r = libActivity::checkReply(action, body, kKey);
        if (!r) continue;
        fuzz::require(r->is_object() && (*r)["key_hash"] == kKey, "a counting reply repeats the key");
        // The list a list action counts by is typed and bounded.
        std::string a = action;
        if (a != "getlisttopic" && a != "getlistcomments") continue;
        // The two list actions name their list and id differently, so both names follow the
        // action: "getlistcomments" needs records in "list_comments" whose CommentId is 1 or more.
        const char* list = a == "getlisttopic" ? "list_topic" : "list_comments";
        const char* id = a == "getlisttopic" ? "TopicId" : "CommentId";
        fuzz::require((*r)[list].is_array() && (*r)[list].size() <= 200, "lists are bounded");
        for (const auto& rec : (*r)[list])
            fuzz::require(rec.is_object() && rec.contains(id) && rec[id].is_number_integer() &&
                              rec[id].get<long long>() > 0,
                          "every record has a positive id");
    }
    // The client gets the same key as the direct checks above, and both the key and the transport
    // are in place before init and the first request.
    rt.service<engine::Settings>().set(setting::FeedKey, kKey);
    auto t = std::make_unique<engine::ScriptedTransport>(rt);
    t->on(kFeed, {.status = 200, .body = body});
    rt.service<engine::Network>().setTransport(std::move(t));
    libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "1"});
    // insertUser counts in its success and its failure callback, each list load in its single one.
    // The total is therefore 1 + 1 + 1 = 3 whether the body is accepted or refused, and a lost or
    // doubled answer changes it.
    int answers = 0;
    libActivity::insertUser(
        nlohmann::json{{"Fb_Id", "1"}, {"FullName", "F"}}, [&](auto&&) { ++answers; },
        [&](auto&&) { ++answers; });
    libActivity::loadListTopic("bottom", 10, [&](const libActivity::Answer&) { ++answers; });
    libActivity::loadListComments(3, "", {}, [&](const libActivity::Answer&) { ++answers; });
    for (int i = 0; i < 3; ++i)
        rt.step();
    fuzz::require(answers == 3, "every request answers once");
    // A missing cursor passes. When both are set they may be equal, as for a single record, but
    // the oldest may not exceed the newest.
    for (auto c : {libActivity::topicCursors(), libActivity::commentCursors()})
        fuzz::require(!c.oldest || !c.newest || *c.oldest <= *c.newest, "cursors never cross");
    return 0;
}
