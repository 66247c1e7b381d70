// Every request the game makes today (the ad configuration at start-up, the player's country on
// the first run) answered by a hostile server: errors, garbage, floods, endless drips, redirects to
// another host. The game goes on, its frames keep coming while a reply is unfinished, nothing saved
// changes and nothing crashes. Over a real socket for what crosses the wire; on the scripted
// transport, on engine time, for time-outs, drips and late replies.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <httplib.h>

#include "engine/network/scripted/scripted_transport.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "servers/loopback_server.h"
#include "support/temp_folder.h"

namespace {
using testing_support::Hostile;
using testing_support::LoopbackServer;
using testing_support::TempFolder;

engine::RuntimeConfig config(const TempFolder& tmp) {
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    return cfg;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The three save files after a first run.
struct Saves {
    std::string setting, game, level;
    bool operator==(const Saves&) const = default;
};
Saves savesIn(const TempFolder& tmp) {
    return {readFile(tmp.file("documents/setting.sys")), readFile(tmp.file("documents/data_game.sys")),
            readFile(tmp.file("documents/data_level.sys"))};
}

// A first run that meets no server at all: what every hostile run must leave behind too.
const Saves& offlineSaves() {
    static const Saves saves = [] {
        TempFolder tmp;
        {
            engine::Runtime rt(config(tmp));
            game::startGame();
            rt.advance(3000);
        }
        return savesIn(tmp);
    }();
    return saves;
}

void expectDefaultAdFlags() {
    auto fields = [](const game::AdFlags& a) {
        return std::tie(a.kAdsNetwork, a.kAdmob, a.kChartboost, a.kRevmod, a.kpro, a.krdads);
    };
    const game::AdFlags defaults;
    EXPECT_EQ(fields(game::state().ads), fields(defaults));
}

struct HostileServer : ::testing::TestWithParam<Hostile> {};

TEST_P(HostileServer, TheGameGoesOnAndKeepsItsSaves) {
    // Where a redirect leads: a server that would give a good answer, had it been asked.
    LoopbackServer elsewhere;
    elsewhere.server().Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"country":"France","jAdmob":"2"})", "application/json");
    });
    ASSERT_TRUE(elsewhere.start());
    LoopbackServer server;
    server.setHostile(GetParam(),
                      "http://localhost:" + std::to_string(elsewhere.port()) + "/api/location.php");
    ASSERT_TRUE(server.start());
    const Saves& expected = offlineSaves();
    TempFolder tmp;
    {
        engine::Runtime rt(config(tmp));
        rt.service<engine::Settings>().set(setting::ServerUrl, server.url());
        game::startGame();
        auto& network = rt.service<engine::Network>();
        auto asked = [&](const char* path) {
            for (const auto& r : server.requests())
                if (r.path == path) return true;
            return false;
        };
        // Frames go on, the loading scene does its work and asks for the country, whatever the
        // ad reply is doing meanwhile.
        long frames = 0;
        while (!(asked("/api/location.php") && network.pendingCount() == 0) && frames < 20000 &&
               !(GetParam() == Hostile::Drip && frames > 400)) {
            rt.step();
            ++frames;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EXPECT_TRUE(asked("/api/ads/tarrikbirdwex2017ios.php"));
        EXPECT_TRUE(asked("/api/location.php"));
        if (GetParam() == Hostile::Drip) {
            // Both replies are still coming, a byte a second: the frames did not wait for them.
            EXPECT_EQ(network.pendingCount(), 2u);
            EXPECT_GT(rt.frameCount(), 400);
            EXPECT_EQ(rt.scenes().currentName(), "scripts.load");
        } else {
            rt.advance(1000);
            EXPECT_EQ(rt.scenes().currentName(), "scripts.chapter_preamble");
            EXPECT_EQ(savesIn(tmp), expected);
        }
        expectDefaultAdFlags();
        EXPECT_EQ(game::global().setting.language, "vi");
    }
    EXPECT_TRUE(elsewhere.requests().empty()) << "a redirect reached another host";
    for (const auto& e : std::filesystem::directory_iterator(tmp.file("documents")))
        EXPECT_EQ(e.path().extension(), ".sys") << e.path(); // no .bad, no .part, no temporaries
}

INSTANTIATE_TEST_SUITE_P(HostileAnswers, HostileServer,
                         ::testing::Values(Hostile::ServerError, Hostile::NotJson, Hostile::TruncatedJson,
                                           Hostile::HugeBody, Hostile::DeepNesting, Hostile::Drip,
                                           Hostile::RedirectElsewhere, Hostile::WrongContentType),
                         [](const auto& info) {
                             return std::string(testing_support::hostileName(info.param));
                         });

// Timing on engine time: each request of the game answered late, never, or by a drip that outlasts
// its time-out, with garbage when it does come.
TEST(HostileTiming, NoFrameWaitsForAReply) {
    struct Case {
        const char* what;
        double adDelayMs, locationDelayMs;
    } cases[] = {
        {"both time out", 60000, 60000},
        {"a drip just shorter than each time-out", 9900, 4900},
        {"the ad reply long after the loading scene is gone", 9000, 100},
    };
    const Saves& expected = offlineSaves();
    for (const auto& c : cases) {
        TempFolder tmp;
        engine::Runtime rt(config(tmp));
        auto transport = std::make_unique<engine::ScriptedTransport>(rt);
        auto* scripted = transport.get();
        rt.service<engine::Network>().setTransport(std::move(transport));
        rt.service<engine::Settings>().set(setting::ServerUrl, "http://game.test");
        scripted->on("http://game.test/api/ads/",
                     {.body = std::string("{\"jAdmob\":[[["), .delayMs = c.adDelayMs});
        scripted->on("http://game.test/api/location.php",
                     {.body = std::string("<html>"), .delayMs = c.locationDelayMs});
        game::startGame();
        // While a request is unfinished the frames keep coming, and the game goes its way.
        std::set<std::string> scenes;
        long framesWhileWaiting = 0;
        while (scripted->inFlight() > 0 && framesWhileWaiting < 100000) {
            rt.step();
            ++framesWhileWaiting;
            scenes.insert(rt.scenes().currentName());
        }
        EXPECT_EQ(scripted->inFlight(), 0u) << c.what;
        EXPECT_GE(framesWhileWaiting, std::min(c.adDelayMs, 10000.0) / engine::Runtime::kFrameMs - 2)
            << c.what;
        rt.advance(1000);
        scenes.insert(rt.scenes().currentName());
        EXPECT_TRUE(scenes.count("scripts.chapter_preamble")) << c.what;
        expectDefaultAdFlags();
        EXPECT_EQ(savesIn(tmp), expected) << c.what;
    }
}

} // namespace
