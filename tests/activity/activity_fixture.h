#pragma once
// A game runtime whose feed and graph settings point at scripted services (replies on engine time)
// or at the loopback fakes, with the feed client started.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "activity/Facebook.h"
#include "activity/libActivity.h"
#include "engine/files/files.h"
#include "engine/network/scripted/scripted_transport.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace activity_test {

using nlohmann::json;

inline constexpr const char* kKey = "K3YK3YK3YK3YK3YK3YK3YK3YK3YK3Y12";
inline constexpr const char* kServer = "https://feed.test";
inline constexpr const char* kFeed = "https://feed.test/api/game/activityfeeds/";
inline constexpr const char* kGraph = "https://graph.test/";

struct ActivityFixture : ::testing::Test {
    testing_support::TempFolder tmp;
    testing_support::LogCapture log;
    std::unique_ptr<engine::Runtime> rt;
    engine::ScriptedTransport* transport = nullptr;

    // Makes the runtime; with scripted false the requests cross the wire to feed and graph.
    void boot(const std::string& platform = "Linux", bool scripted = true, std::string feed = kFeed,
              std::string graph = kGraph, bool resources = false) {
        auto cfg = gameConfig(testing_support::testConfig(tmp, platform));
        if (resources) cfg.resourceDir = TZ_TEST_RES_DIR; // the screens' fonts and pictures
        rt = std::make_unique<engine::Runtime>(cfg);
        auto& s = rt->service<engine::Settings>();
        s.set(setting::FeedKey, kKey);
        s.set(setting::GraphUrl, graph);
        s.set(setting::ServerUrl, kServer);
        s.set(setting::SocialWebUrl, "https://social.test/");
        if (scripted) {
            auto t = std::make_unique<engine::ScriptedTransport>(*rt);
            transport = t.get();
            rt->service<engine::Network>().setTransport(std::move(t));
        }
        // Each boot starts as a first run, whatever an earlier boot of the test left.
        for (auto folder : {engine::Folder::Documents, engine::Folder::Temporary})
            for (const char* name : {"token.sys", "activity.sys"})
                rt->service<engine::Files>().remove(name, folder);
        libActivity::setClock([] { return 1700000000LL; });
        libActivity::init({.AppId = 5, .UrlServer = feed, .FacebookAppId = "4242"});
    }
    static std::string actionUrl(const std::string& action) {
        return std::string(kFeed) + "index.php?key_hash=" + kKey + "&action=" + action;
    }
    static json keyed(json j) {
        j["key_hash"] = kKey;
        return j;
    }
    void reply(const std::string& action, const json& body, int status = 200, double delayMs = 0) {
        transport->on(actionUrl(action), {.status = status, .body = body.dump(), .delayMs = delayMs});
    }
    void replyText(const std::string& action, const std::string& body, int status = 200) {
        transport->on(actionUrl(action), {.status = status, .body = body});
    }
    void graph(const std::string& path, const json& body, int status = 200) {
        transport->on(std::string(kGraph) + path, {.status = status, .body = body.dump()});
    }
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            rt->step();
    }
    // The bodies sent for one action, in order.
    std::vector<std::string> bodies(const std::string& action) const {
        std::vector<std::string> out;
        for (const auto& j : transport->sent())
            if (j.url.find("&action=" + action + "&") != std::string::npos) out.push_back(j.body);
        return out;
    }
    size_t sentCount() const { return transport->sent().size(); }
    // Registers the player as feed user `id` through a scripted reply.
    void registerUser(long long id) {
        reply("insertuser", keyed({{"result", 1}, {"infoUser", {{"UserId", id}}}}));
        libActivity::insertUser(json{{"Fb_Id", "100001"}, {"FullName", "Tarrik"}}, {}, {});
        frames();
        ASSERT_EQ(libActivity::getUserId(), id);
    }
    std::string fileText(const std::string& name) const;
    bool logHolds(const std::string& secret) const {
        for (const auto& l : log.lines)
            if (l.find(secret) != std::string::npos) return true;
        return false;
    }
};

inline std::string ActivityFixture::fileText(const std::string& name) const {
    auto t = rt->service<engine::Files>().readText(name, engine::Folder::Documents);
    return t.value_or("<missing>");
}

} // namespace activity_test
