// What the feed client costs: checking a full list reply before the screens see it, its part of the
// start-up (the avatar clean-up, the state file, the automatic login's decision), and finding the
// links of a long post.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "activity/libActivity.h"
#include "activity/libFunction.h"
#include "activity/libUtf8.h"
#include "engine/files/files.h"
#include "libraries/runtime/runtime.h"
#include "support/game/bmf_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kKey = "K3YK3YK3YK3YK3YK3YK3YK3YK3YK3Y12";

// Goal: at most 2 ms for 200 topics.
void BM_CheckTopicList200(benchmark::State& state) {
    testing_support::TempFolder tmp;
    engine::Runtime rt(gameConfig(testing_support::testConfig(tmp)));
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 200; ++i)
        list.push_back({{"TopicId", 1000 - i},
                        {"UserId", i % 6 + 1},
                        {"Fb_Id", "10000" + std::to_string(i % 6)},
                        {"FullName", "Nguyễn Văn An"},
                        {"Gender", i % 2},
                        {"Contents", "Màn 3 khó quá, ai qua được chưa? xem http://example.test/video?v=abc " +
                                         std::string(static_cast<size_t>(i % 5) * 40, 'a')},
                        {"Time", 1700000000 + i},
                        {"countLikes", "12"},
                        {"isLike", i % 2},
                        {"countComment", 3},
                        {"countNotRead", 1}});
    std::string body = nlohmann::json{{"key_hash", kKey}, {"id_start", 1000}, {"list_topic", list}}.dump();
    for (auto _ : state)
        benchmark::DoNotOptimize(libActivity::checkReply("getlisttopic", body, kKey));
    state.SetLabel(std::to_string(body.size()) + " bytes");
}
BENCHMARK(BM_CheckTopicList200)->Unit(benchmark::kMillisecond);

// Goal: at most 2 ms added to the start-up.
void BM_FeedClientStartUp(benchmark::State& state) {
    testing_support::TempFolder tmp;
    for (auto _ : state) {
        state.PauseTiming();
        {
            engine::Runtime rt(gameConfig(testing_support::testConfig(tmp)));
            auto& files = rt.service<engine::Files>();
            files.writeText("activity.sys", R"({"isLoginfb":false,"ListFriends":[]})",
                            engine::Folder::Documents);
            files.writeText("avatar_activity.txt", R"(["1_2_activity.png","3_4_activity.png"])",
                            engine::Folder::Temporary);
            state.ResumeTiming();
            libActivity::init({.AppId = 5, .UrlServer = "https://feed.test/", .FacebookAppId = "1"});
            libActivity::loginFacebook({.type = "auto"});
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FeedClientStartUp)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The links of a long post (2000 characters, three links among Vietnamese words), as a row finds them.
void BM_LinksOfALongPost(benchmark::State& state) {
    testing_support::TempFolder tmp;
    engine::Runtime rt(gameConfig(testing_support::testConfig(tmp)));
    testing_support::loadMiniFont();
    auto parent = std::make_shared<engine::Group>();
    rt.stage()->insert(parent);
    std::string post;
    while (activity::libUtf8::len(post) < 1900)
        post += "Màn ba khó quá, ai qua được chưa? ";
    post += "xem http://a.vn/đường www.b.vn https://c.vn:8080/x?y=1";
    auto text =
        libBmf::newText({.text = post, .font = "Mini", .align = "left", .width = 600, .parent = parent});
    for (auto _ : state) {
        auto groups = activity::libFunction::getGroupLink(text);
        benchmark::DoNotOptimize(groups);
        state.PauseTiming();
        for (auto& g : groups)
            g->removeSelf();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LinksOfALongPost)->Unit(benchmark::kMillisecond);

} // namespace
