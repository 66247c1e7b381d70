// The feed overlay as the player sees it against the loopback feed and graph services, in both
// languages: loading, empty, a failed load, the full topics list (faces, a photo and a video preview,
// likes, the player's unread badge), an opened topic with its comments, the pull indicator at each
// of its texts, and the prompted login's error box over the overlay. The pictures are kept at half
// size as references.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "activity/activity_scene.h"
#include "activity_fixture.h"
#include "engine/scene/scene.h"
#include "scripts/class/Control.h"
#include "scripts/class/activityPrompts.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "servers/feed_fakes.h"
#include "support/frame.h"
#include "widgets/widget_fixture.h"

using namespace activity_test;
using libActivity::ActivityOverlay;
using testing_support::FakeMode;
using testing_support::FakeServices;
using testing_support::Frame;

namespace {

constexpr const char* kToken = "seeded-token-7Hq";

struct OverlayScreens : ActivityFixture {
    FakeServices fake{{.key = kKey, .token = kToken, .approveAfterPolls = 1}};
    std::string lang = "en";

    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_TRUE(fake.start());
        boot("Linux", false, fake.feedUrl(), fake.graphUrl(), true);
        auto& s = rt->service<engine::Settings>();
        s.set(setting::ServerUrl, fake.url());
        s.set(setting::VideoHost, FakeServices::kVideoHost);
        s.set(setting::VideoThumbUrl, fake.videoThumbUrl());
        testing_support::WidgetTest::loadSharedState();
        game::global().isShowScene = true;
        Control::load();
        activityPrompts::install();
        libActivity::registerActivityOverlay(
            {.language = [this] { return lang; }, .popupShown = [] { return game::global().isShowPopup; }});
        rt->scenes().registerScene("host", [] {
            struct Host : engine::Scene {
                void create(const engine::Record&) override {
                    auto backdrop = std::make_shared<engine::Image>("wex2017logo.png", 1280, 720);
                    backdrop->x = 640, backdrop->y = 360;
                    view()->insert(backdrop);
                }
            };
            return std::make_unique<Host>();
        });
        rt->scenes().gotoScene("host");
        ASSERT_TRUE(testing_support::startOffscreenVideo(*rt));
        frames();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
    ActivityOverlay* overlay() { return dynamic_cast<ActivityOverlay*>(rt->scenes().overlay()); }
    libUI::tv::TableView& topics() { return *overlay()->topics.tableView; }
    // Steps frames in real time (the services answer across sockets) until the condition holds.
    template <class F> bool until(F done, int ms = 8000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            rt->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Frames for a while, so downloads that are on their way land.
    void settle(int ms = 600) {
        until([] { return false; }, ms);
    }
    void signIn() {
        rt->service<engine::Files>().writeText("token.sys", kToken, engine::Folder::Documents);
        bool ended = false;
        libActivity::loginFacebook({.type = "normal", .ended = [&](const std::string&) { ended = true; }});
        ASSERT_TRUE(until([&] { return ended && libActivity::isLoginfb(); }));
    }
    void open() {
        rt->scenes().showOverlay("activity.activity", {.isModal = true});
        for (int i = 0; i < 25; ++i)
            rt->step(); // slid in
        ASSERT_NE(overlay(), nullptr);
    }
    void close() {
        rt->scenes().hideOverlay();
        frames(5);
    }
    void look(const std::string& name) {
        Frame f = testing_support::captureFrame(*rt);
        ASSERT_FALSE(f.empty());
        EXPECT_TRUE(
            testing_support::matchesReference(testing_support::halfSize(f), "activity/" + name + "_" + lang));
    }
    void pull(double dy, bool lift) {
        auto b = topics().contentBounds();
        double x = (b.xMin + b.xMax) / 2, y = b.yMin + 60;
        auto& in = rt->input();
        in.touch("began", x, y);
        rt->step();
        for (int i = 1; i <= 8; ++i) {
            in.touch("moved", x, y + dy * i / 8);
            rt->step();
        }
        if (lift) in.touch("ended", x, y + dy);
        rt->step();
    }
};

TEST_F(OverlayScreens, LoadingEmptyAndAFailedLoad) {
    for (const char* l : {"en", "vi"}) {
        lang = l;
        fake.setDelayMs(1500);
        open();
        EXPECT_TRUE(overlay()->topics.iconLoading->spinning());
        look("loading");
        ASSERT_TRUE(until([&] { return !overlay()->topics.iconLoading->spinning(); }));
        fake.setDelayMs(0);
        close();

        for (auto [mode, name] :
             {std::pair{FakeMode::EmptyLists, "empty"}, std::pair{FakeMode::Status500, "error"}}) {
            fake.setMode(mode);
            open();
            ASSERT_TRUE(until([&] { return !overlay()->topics.iconLoading->spinning(); }));
            settle(200);
            EXPECT_EQ(topics().getNumRows(), 0);
            look(name);
            close();
        }
        fake.setMode(FakeMode::None);
    }
}

TEST_F(OverlayScreens, TheFullListItsPreviewsAndAnOpenedTopic) {
    signIn();
    for (const char* l : {"en", "vi"}) {
        lang = l;
        open();
        ASSERT_TRUE(until([&] { return topics().getNumRows() == 10; }));
        settle();
        // The player's own topic #23 (row 3) has its unread badge; #25 (row 1) is his too, but read.
        auto hasBadge = [&](int index) {
            auto row = topics().getRowAtIndex(index);
            bool badge = false;
            if (row)
                for (const auto& c : row->children())
                    badge |= c->name == "notification";
            return badge;
        };
        EXPECT_FALSE(hasBadge(1));
        EXPECT_TRUE(hasBadge(3));
        // Every letter of the rows is in the fonts: a "?" shows only where the text has one.
        for (int i = 1; i <= 3; ++i)
            if (auto row = topics().getRowAtIndex(i))
                for (const auto& c : row->children())
                    if (auto t = std::dynamic_pointer_cast<libBmf::BmfText>(c)) {
                        long marks =
                            std::count_if(t->letter().begin(), t->letter().end(),
                                          [](const libBmf::Letter& x) { return x.character == "?"; });
                        EXPECT_EQ(marks, std::count(t->text().begin(), t->text().end(), '?')) << t->text();
                    }
        look("topics");

        // Rows 4 and 5 link to a video and a photo: each preview brought into view in turn.
        for (auto [index, name] : {std::pair{4, "video"}, std::pair{5, "photo"}}) {
            topics().scrollToIndex(index, 0);
            settle(100);
            auto row = topics().getRowAtIndex(index);
            ASSERT_TRUE(row);
            std::shared_ptr<engine::DisplayObject> box;
            int play = 0;
            for (const auto& c : row->children()) {
                if (std::dynamic_pointer_cast<engine::Container>(c)) box = c;
                play += c->name == "play";
            }
            ASSERT_TRUE(box) << name;
            EXPECT_EQ(play, index == 4 ? 1 : 0);
            // The box's top edge a little below the list's top edge.
            double listTop = topics().contentBounds().yMin;
            topics().scrollToY(topics().getContentPosition() - (box->contentBounds().yMin - listTop) + 40, 0);
            settle();
            look(std::string("preview_") + name);
        }

        // The opened topic and its comments, oldest first.
        libUI::TableRowEvent e;
        e.phase = "ended";
        // Topic #24 (row 2) has three comments and no preview, so they all show.
        topics().scrollToY(0, 0);
        settle(100);
        e.row = topics().getRowAtIndex(2);
        overlay()->topicRowTouch(e);
        ASSERT_TRUE(until([&] { return overlay()->comments.tableView->getNumRows() == 4; }));
        settle();
        look("comments");
        close();
    }
}

TEST_F(OverlayScreens, ThePullIndicatorAtEachOfItsTexts) {
    for (const char* l : {"en", "vi"}) {
        lang = l;
        open();
        ASSERT_TRUE(until([&] { return topics().getNumRows() == 10; }));
        settle(300);
        pull(120, false); // about 60 down: not yet far enough
        EXPECT_EQ(overlay()->pullIndicator()->action, "drag");
        look("pull_drag");
        pull(400, false);
        EXPECT_EQ(overlay()->pullIndicator()->action, "drop");
        look("pull_drop");
        fake.setDelayMs(1500);
        auto b = topics().contentBounds();
        rt->input().touch("ended", (b.xMin + b.xMax) / 2, b.yMin + 300);
        for (int i = 0; i < 20; ++i)
            rt->step();
        EXPECT_EQ(overlay()->pullIndicator()->action, "update");
        look("pull_update");
        ASSERT_TRUE(until([&] { return overlay()->pullIndicator()->action == "drag"; }));
        fake.setDelayMs(0);
        close();
    }
}

TEST_F(OverlayScreens, AWriteWithoutAPlayerEndsInTheLoginsErrorBox) {
    for (const char* l : {"en", "vi"}) {
        lang = l;
        game::global().setting.language = l;
        open();
        ASSERT_TRUE(until([&] { return topics().getNumRows() == 10; }));
        settle(300);
        fake.setMode(FakeMode::Status500);
        auto& bar = *overlay()->topics.groupTextbox;
        bar.textbox->setText("Xin chào");
        engine::Event press;
        press.name = "touch", press.phase = "ended", press.hasCoords = false;
        overlay()->onButtonEvent(*bar.btnSend, press);
        auto box = Control::boxMessage();
        ASSERT_TRUE(until([&] { return box->isShow; }));
        EXPECT_EQ(box->title->text(), language::get("txt_error"));
        settle(300);
        look("login_error");
        fake.setMode(FakeMode::None);
        box->hide();
        settle(400);
        EXPECT_EQ(bar.textbox->getText(), "Xin chào");
        close();
    }
}

} // namespace

namespace {

// Hostile replies: ids and names with "..", links into the player's own network, wrong types, a
// reply too big to take. The overlay shows what survives the checks and writes nothing outside the
// cache and documents folders, each a flat folder of plain names.
TEST_F(OverlayScreens, HostileRepliesWriteNothingOutsideTheCacheAndCrashNothing) {
    signIn();
    for (FakeMode mode : {FakeMode::HostileIds, FakeMode::WrongTypes, FakeMode::Huge}) {
        fake.setMode(mode);
        open();
        ASSERT_TRUE(until([&] { return !overlay()->topics.iconLoading->spinning(); }));
        settle(800);
        topics().scrollToIndex(std::max(1, topics().getNumRows()), 0);
        settle(400);
        close();
    }
    fake.setMode(FakeMode::None);
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(tmp.file(""))) {
        auto rel = fs::relative(entry.path(), tmp.file("")).generic_string();
        if (rel.rfind("res", 0) == 0) continue;
        if (entry.is_directory()) {
            EXPECT_TRUE(rel == "documents" || rel == "cache") << rel;
            continue;
        }
        EXPECT_TRUE(rel.rfind("documents/", 0) == 0 || rel.rfind("cache/", 0) == 0) << rel;
        EXPECT_EQ(rel.find(".."), std::string::npos) << rel;
    }
}

} // namespace
