// The whole start-up against the loopback feed and graph services: a remembered login comes back
// without a prompt, and a reset forgets it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "activity/libActivity.h"
#include "engine/files/files.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Control.h"
#include "scripts/startup.h"
#include "servers/feed_fakes.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

// Frames paced a little to real time, until the condition holds or ms of engine time passed.
template <class F> bool runUntil(engine::Runtime& rt, F done, double ms) {
    double end = rt.now() + ms;
    while (rt.now() < end) {
        if (done()) return true;
        rt.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(StartupLogin, ARememberedLoginRegistersSilentlyAndAResetForgetsIt) {
    testing_support::FakeServices fake({.token = "seeded-token-Zq"});
    ASSERT_TRUE(fake.start());
    testing_support::TempFolder tmp;
    testing_support::LogCapture log;
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    engine::Runtime rt(cfg);
    auto& s = rt.service<engine::Settings>();
    s.set(setting::ServerUrl, fake.url());
    s.set(setting::GraphUrl, fake.graphUrl());
    s.set(setting::FeedKey, fake.options().key);
    auto& files = rt.service<engine::Files>();
    files.writeText("activity.sys", R"({"isLoginfb":true,"ListFriends":[]})", engine::Folder::Documents);
    files.writeText("token.sys", "seeded-token-Zq\n", engine::Folder::Documents);
    game::startGame();
    ASSERT_TRUE(runUntil(
        rt, [] { return libActivity::isLoginfb(); }, 8000));
    EXPECT_EQ(libActivity::getUserId(), 1);
    EXPECT_FALSE(Control::boxMessage()->isShow); // nothing was shown
    int unread = -1;
    libActivity::countCommentNotRead([&](int n) { unread = n; });
    ASSERT_TRUE(runUntil(
        rt, [&] { return unread >= 0; }, 5000));
    EXPECT_EQ(unread, 150);
    libActivity::clearUser();
    EXPECT_EQ(files.readText("token.sys", engine::Folder::Documents), "");
    for (const auto& l : log.lines) {
        EXPECT_EQ(l.find("seeded-token-Zq"), std::string::npos) << l;
        EXPECT_EQ(l.find(fake.options().key), std::string::npos) << l;
    }
}

} // namespace
