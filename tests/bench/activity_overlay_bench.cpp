// The feed overlay's figures over the booted menu, with scripted feed replies: a frame's update
// while 25 topics are flicked and glide (p99_ms; goal 2.5 ms), the same frame drawn at 1280 x 720
// (goal 16.7 ms), the opening to its first drawn frame (goal 30 ms), and building one topic row of
// 8 lines with two links and a picture preview (goal 1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "activity/activity_scene.h"
#include "activity/libActivity.h"
#include "engine/files/files.h"
#include "engine/network/scripted/scripted_transport.h"
#include "engine/render/render.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "support/frame.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
constexpr const char* kKey = "K3YK3YK3YK3YK3YK3YK3YK3YK3YK3Y12";
constexpr const char* kFeed = "https://feed.test/api/game/activityfeeds/";

json topic(long long id) {
    std::string text = id % 3 == 0 ? "Màn 3 khó quá, ai qua được chưa? Chim mẹ bay đẹp quá, xem ảnh nhé"
                                   : "Just got three stars on level 2!";
    return {{"TopicId", id},
            {"UserId", 1 + id % 6},
            {"Fb_Id", "10000" + std::to_string(id % 6)},
            {"FullName", id % 2 ? "Nguyễn Văn An" : "Alice Wren"},
            {"Contents", text},
            {"Time", 1700000000 - id * 60},
            {"countLikes", id % 4},
            {"isLike", id % 2},
            {"countComment", id % 5},
            {"countNotRead", 0}};
}

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void report(benchmark::State& state, std::vector<double>& v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    state.counters["p99_ms"] = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    state.counters["median_ms"] = v[v.size() / 2];
}

// The booted game in its menu, the feed pointed at scripted replies.
struct MenuWithFeed {
    testing_support::TempFolder tmp;
    std::unique_ptr<engine::Runtime> rt;
    engine::ScriptedTransport* transport = nullptr;
    explicit MenuWithFeed(bool draw) {
        testing_support::markPlayedBefore(tmp);
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        rt = std::make_unique<engine::Runtime>(cfg);
        if (draw) testing_support::startOffscreenVideo(*rt);
        game::startGame();
        double end = rt->now() + 5000;
        while (rt->now() < end &&
               !(rt->scenes().currentName() == "scripts.menu" && game::global().isShowScene))
            rt->step();
        rt->advance(1500);
        auto& s = rt->service<engine::Settings>();
        s.set(setting::FeedKey, kKey);
        s.set(setting::ServerUrl, "https://feed.test");
        auto t = std::make_unique<engine::ScriptedTransport>(*rt);
        transport = t.get();
        rt->service<engine::Network>().setTransport(std::move(t));
        libActivity::init({.AppId = 5, .UrlServer = kFeed, .FacebookAppId = "4242"});
        json page = json::array();
        for (long long id = 25; id > 15; --id)
            page.push_back(topic(id));
        transport->on(std::string(kFeed) + "index.php?key_hash=" + kKey + "&action=getlisttopic",
                      {.status = 200, .body = json{{"key_hash", kKey}, {"list_topic", page}}.dump()});
    }
    bool inMenu() const { return rt->scenes().currentName() == "scripts.menu"; }
    libActivity::ActivityOverlay* overlay() {
        return dynamic_cast<libActivity::ActivityOverlay*>(rt->scenes().overlay());
    }
    // Opens the overlay and fills its topics list with 25 rows.
    bool openWith25() {
        rt->scenes().showOverlay("activity.activity", {.isModal = true});
        rt->advance(800);
        auto* o = overlay();
        if (!o || !o->topics.tableView) return false;
        for (long long id = 15; id > 0; --id)
            o->addTopicRow(libActivity::rowRecord(topic(id)));
        rt->step();
        return o->topics.tableView->getNumRows() == 25;
    }
    // One frame of a list flicked up and down in turn, so it keeps gliding through its rows.
    void flickFrame(long frame) {
        int f = static_cast<int>(frame % 90);
        bool up = (frame / 90) % 4 != 3;
        double y0 = up ? 560 : 240, step = up ? -45 : 45;
        if (f == 0) rt->input().touch("began", 640, y0);
        if (f > 0 && f < 6) rt->input().touch("moved", 640, y0 + step * f);
        if (f == 6) rt->input().touch("ended", 640, y0 + step * 5);
        rt->step();
    }
};

void BM_OverlayGlide25Update(benchmark::State& state) {
    MenuWithFeed m(false);
    if (!m.inMenu() || !m.openWith25()) return state.SkipWithError("no overlay");
    std::vector<double> v;
    long frame = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        m.flickFrame(frame++);
        v.push_back(ms(t0, Clock::now()));
    }
    report(state, v);
}
BENCHMARK(BM_OverlayGlide25Update)->Unit(benchmark::kMillisecond)->Iterations(720);

void BM_OverlayGlide25FrameDrawn(benchmark::State& state) {
    MenuWithFeed m(true);
    if (!m.inMenu() || engine::videoFailed(*m.rt) || !m.openWith25())
        return state.SkipWithError("no overlay or no video");
    std::vector<double> v;
    long frame = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        m.flickFrame(frame++);
        engine::presentFrame(*m.rt);
        v.push_back(ms(t0, Clock::now()));
    }
    report(state, v);
}
BENCHMARK(BM_OverlayGlide25FrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(360);

// From the menu's call to the overlay's first frame on screen (built, laid out, drawn).
void BM_OverlayOpenToFirstFrame(benchmark::State& state) {
    MenuWithFeed m(true);
    if (!m.inMenu() || engine::videoFailed(*m.rt)) return state.SkipWithError("no menu or no video");
    std::vector<double> v;
    for (auto _ : state) {
        auto t0 = Clock::now();
        m.rt->scenes().showOverlay("activity.activity", {.isModal = true});
        m.rt->step();
        engine::presentFrame(*m.rt);
        v.push_back(ms(t0, Clock::now()));
        state.PauseTiming();
        m.rt->scenes().hideOverlay();
        m.rt->advance(100);
        state.ResumeTiming();
    }
    report(state, v);
}
BENCHMARK(BM_OverlayOpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

// One topic row built again: 8 lines of text (more are cut), two links, one of them a picture whose
// preview is in the cache already, the avatar, the counts and the badge.
void BM_TopicRowBuild(benchmark::State& state) {
    MenuWithFeed m(false);
    if (!m.inMenu()) return state.SkipWithError("no menu");
    m.rt->scenes().showOverlay("activity.activity", {.isModal = true});
    m.rt->advance(800);
    auto* o = m.overlay();
    if (!o) return state.SkipWithError("no overlay");
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "Dòng chữ thứ " + std::to_string(i + 1) + " của bài viết dài, ai qua được màn này chưa? ";
    text += "http://pics.test/nest.png và https://pics.test/page";
    json t = topic(99);
    t["Contents"] = text;
    o->addTopicRow(libActivity::rowRecord(t), 1);
    // The preview's picture is on disk, so the build reads it rather than asking for it.
    auto& files = m.rt->service<engine::Files>();
    std::ifstream photo(std::string(TZ_TEST_RES_DIR) + "/fake_services/photos/nest.png", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(photo), {}};
    files.writeBytes(libActivity::previewFileName("http://pics.test/nest.png"),
                     std::vector<uint8_t>(bytes.begin(), bytes.end()), engine::Folder::Temporary);
    auto& list = *o->topics.tableView;
    m.rt->step();
    for (auto _ : state)
        list.renderRow(1, true);
    auto row = list.getRowAtIndex(1);
    state.counters["children"] = row ? static_cast<double>(row->numChildren()) : 0;
}
BENCHMARK(BM_TopicRowBuild)->Unit(benchmark::kMicrosecond);

} // namespace
