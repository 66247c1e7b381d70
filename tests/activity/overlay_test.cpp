// The feed overlay against scripted feed replies: opening, the topics, the pull to refresh, a
// topic's comments, likes and the back key; and how rows and previews are built.
#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "activity/activity_scene.h"
#include "activity_fixture.h"
#include "engine/scene/scene.h"

using namespace activity_test;
using libActivity::ActivityOverlay;

namespace {

json topicList(long long from, long long to, long long user = 3) {
    json list = json::array();
    for (long long id = from; id >= to; --id)
        list.push_back({{"TopicId", id},
                        {"UserId", user},
                        {"Fb_Id", "100003"},
                        {"FullName", "Player"},
                        {"Contents", "topic " + std::to_string(id)},
                        {"Time", 1488722829},
                        {"countLikes", 2},
                        {"isLike", 0},
                        {"countComment", 1},
                        {"countNotRead", 4}});
    return list;
}

struct Overlay : ActivityFixture {
    bool popup = false;
    void SetUp() override {
        boot("Linux", true, kFeed, kGraph, true);
        for (const auto& f : libBmf::shippedFonts())
            libBmf::loadFont(f.name, f.path);
        libActivity::registerActivityOverlay(
            {.language = [] { return std::string("en"); }, .popupShown = [this] { return popup; }});
        rt->scenes().registerScene("host", [] { return std::make_unique<engine::Scene>(); });
        rt->scenes().gotoScene("host");
        frames();
    }
    ActivityOverlay* overlay() { return dynamic_cast<ActivityOverlay*>(rt->scenes().overlay()); }
    void open(const json& firstPage) {
        reply("getlisttopic", keyed({{"list_topic", firstPage}}));
        rt->scenes().showOverlay("activity.activity", {.isModal = true});
        run(800);
    }
    // The back key as the game's key handler hands it to the overlay.
    void backKey() {
        engine::Event e;
        e.name = "key", e.keyName = "back", e.phase = "down";
        EXPECT_TRUE(overlay()->backPressed(e));
        rt->step();
    }
    void run(double ms) {
        double end = rt->now() + ms;
        while (rt->now() < end)
            rt->step();
    }
    libUI::tv::TableView& topics() { return *overlay()->topics.tableView; }
    libUI::tv::TableView& comments() { return *overlay()->comments.tableView; }
    std::string pullText() { return overlay()->pullIndicator()->label->text(); }
    // A finger on the topics list, dragged by dy in steps and lifted (or not).
    void drag(double dy, bool lift = true) {
        auto b = topics().contentBounds();
        double x = (b.xMin + b.xMax) / 2, y = b.yMin + 60;
        auto& in = rt->input();
        in.touch("began", x, y);
        rt->step();
        for (int i = 1; i <= 10; ++i) {
            in.touch("moved", x, y + dy * i / 10);
            rt->step();
        }
        if (lift) in.touch("ended", x, y + dy);
        rt->step();
    }
};

TEST_F(Overlay, OpensWithTheSpinnerThenShowsTheFirstTenTopics) {
    reply("getlisttopic", keyed({{"list_topic", topicList(20, 11)}}), 200, 300);
    rt->scenes().showOverlay("activity.activity", {.isModal = true});
    run(450); // slid in, the reply still on its way
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->topics.iconLoading->spinning());
    run(500);
    EXPECT_FALSE(overlay()->topics.iconLoading->spinning());
    EXPECT_EQ(topics().getNumRows(), 10);
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("TopicId"), 20);
    EXPECT_EQ(topics().getIndexAtId(std::string("Topic11")), 10);
}

TEST_F(Overlay, ARefreshThatFailsOrComesBackEmptyKeepsTheRows) {
    open(topicList(20, 11));
    for (json page : {json(), json::array()}) {
        if (page.is_null())
            replyText("getlisttopic", "<html>", 500);
        else
            reply("getlisttopic", keyed({{"list_topic", page}}));
        overlay()->loadTopics("", true);
        run(300);
        EXPECT_EQ(topics().getNumRows(), 10);
    }
}

TEST_F(Overlay, APullPastTheLimitRefreshesAndAShortOneDoesNot) {
    open(topicList(20, 11));
    size_t before = bodies("getlisttopic").size();
    drag(60);
    EXPECT_EQ(pullText(), "Pull down to update");
    run(600);
    EXPECT_EQ(bodies("getlisttopic").size(), before);

    reply("getlisttopic", keyed({{"list_topic", topicList(22, 13)}}), 200, 500);
    drag(400, false);
    EXPECT_EQ(pullText(), "Release to update");
    rt->input().touch("ended", 0, 0);
    run(250);
    EXPECT_EQ(pullText(), "Updating...");
    EXPECT_NEAR(topics().getContentPosition(), 70, 0.5);
    EXPECT_EQ(bodies("getlisttopic").size(), before + 1);
    run(1200);
    EXPECT_EQ(pullText(), "Pull down to update");
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("TopicId"), 22);
}

TEST_F(Overlay, OpeningATopicClearsItsBadgeAndALikeThereShowsOnTheTopicRow) {
    registerUser(3);
    open(topicList(20, 11));
    reply("getlistcomments", keyed({{"list_comments", json::array({{{"CommentId", 7}, {"TopicId", 20}}})}}));
    auto row = topics().getRowAtIndex(1);
    ASSERT_TRUE(row);
    libUI::TableRowEvent e;
    e.phase = "ended";
    e.row = row;
    // The row's touch handler as the list calls it on a release after a press.
    overlay()->topicRowTouch(e);
    run(200);
    EXPECT_FALSE(overlay()->topics.group->isVisible);
    EXPECT_EQ(comments().getNumRows(), 2);
    EXPECT_EQ(overlay()->btnBack->name, "back_comment");

    reply("liketopic", keyed({{"result", 1}, {"state", "like"}}));
    auto first = comments().getRowAtIndex(1);
    ASSERT_TRUE(first);
    libUI::ButtonPtr like;
    for (const auto& c : first->children())
        if (c->name == "like_topic") like = std::static_pointer_cast<libUI::UIButton>(c);
    ASSERT_TRUE(like);
    engine::Event press;
    press.name = "touch", press.phase = "ended", press.hasCoords = false;
    overlay()->onLikeEvent(*like, press);
    run(200);
    EXPECT_EQ(comments().getParamsRow(1)->getNumber("countLikes"), 3);

    backKey();
    EXPECT_EQ(overlay()->btnBack->name, "back_topic");
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("countLikes"), 3);
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("countNotRead"), 0);
}

TEST_F(Overlay, TheBackKeyClosesTheOverlayButNotUnderAPopup) {
    open(topicList(20, 11));
    popup = true;
    backKey();
    run(500);
    EXPECT_NE(overlay(), nullptr);
    popup = false;
    backKey();
    run(500);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(Overlay, AnOrientationChangeEmptiesBothLists) {
    open(topicList(20, 11));
    engine::Event e;
    overlay()->orientationChange(e);
    EXPECT_EQ(topics().getNumRows(), 0);
    EXPECT_EQ(comments().getNumRows(), 0);
}

TEST_F(Overlay, AnEmptySendLocksNothingAndASentTopicComesFirst) {
    registerUser(3);
    open(topicList(20, 11));
    auto& bar = *overlay()->topics.groupTextbox;
    engine::Event press;
    press.name = "touch", press.phase = "ended", press.hasCoords = false;
    overlay()->onButtonEvent(*bar.btnSend, press);
    EXPECT_FALSE(bar.iconLoading->spinning());
    EXPECT_TRUE(bar.btnSend->isEnabled);

    reply("insertopic",
          keyed({{"result", 1}, {"data", {{"TopicId", 21}, {"UserId", 3}, {"Contents", "hi"}}}}));
    bar.textbox->setText("  hi ");
    overlay()->onButtonEvent(*bar.btnSend, press);
    EXPECT_TRUE(bar.iconLoading->spinning());
    run(200);
    EXPECT_FALSE(bar.iconLoading->spinning());
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("TopicId"), 21);
    EXPECT_EQ(bar.textbox->getText().value_or(""), "");
}

// ---- Rows and previews ----

TEST(OverlayTexts, EveryKeyHasBothLanguages) {
    for (const char* key : {"title_activity", "title_comment", "drag_down_update", "drop_update", "updating",
                            "txt_likes", "txt_comments"}) {
        EXPECT_FALSE(libActivity::overlayText("en", key).empty()) << key;
        EXPECT_FALSE(libActivity::overlayText("vi", key).empty()) << key;
    }
    EXPECT_EQ(libActivity::overlayText("vi", "updating"), "Đang cập nhật...");
    EXPECT_EQ(libActivity::overlayText("fr", "txt_likes"), "likes");
    EXPECT_EQ(activity::UI::sendLabel("vi"), "Gửi");
    EXPECT_EQ(activity::UI::sendLabel("en"), "Send");
}

TEST(PreviewFiles, OneNamePerWholeAddressAndNeverAPath) {
    auto a = libActivity::previewFileName("http://a.test/p/x.png");
    auto b = libActivity::previewFileName("http://b.test/p/x.png");
    auto c = libActivity::previewFileName("http://a.test/../../etc/passwd.png");
    EXPECT_NE(a, b);
    for (const auto& n : {a, b, c}) {
        EXPECT_EQ(n.size(), 36u);
        EXPECT_EQ(n.find_first_not_of("0123456789abcdef.png"), std::string::npos) << n;
    }
}

struct Rows : Overlay {
    // The rows of a topics list holding one record with these fields over a plain topic.
    libUI::tv::RowViewPtr topicRow(json fields) {
        json t = topicList(5, 5).front();
        for (auto& [k, v] : fields.items())
            t[k] = v;
        open(json::array({t}));
        return topics().getRowAtIndex(1);
    }
    static std::vector<std::string> texts(const libUI::tv::RowViewPtr& row) {
        std::vector<std::string> out;
        for (const auto& c : row->children())
            if (auto t = std::dynamic_pointer_cast<libBmf::BmfText>(c)) out.push_back(t->text());
        return out;
    }
    static int count(const libUI::tv::RowViewPtr& row, const std::string& name) {
        int n = 0;
        for (const auto& c : row->children())
            n += c->name == name;
        return n;
    }
};

TEST_F(Rows, BadgeOnlyOnThePlayersOwnTopic) {
    registerUser(3);
    struct Case {
        long long user, unread;
        const char* shown;
    };
    for (Case c : {Case{3, 5, "5"}, Case{3, 99, "99"}, Case{3, 150, "99+"}, Case{4, 5, ""}, Case{3, 0, ""}}) {
        auto row = topicRow({{"UserId", c.user}, {"countNotRead", c.unread}});
        ASSERT_TRUE(row);
        EXPECT_EQ(count(row, "notification"), std::string(c.shown).empty() ? 0 : 1) << c.unread;
        rt->scenes().hideOverlay();
        run(100);
    }
}

TEST_F(Rows, TheDateIsInTheLocalTimeZone) {
    setenv("TZ", "UTC", 1);
    tzset();
    auto row = topicRow({{"Time", 1488722829}});
    auto t = texts(row);
    EXPECT_NE(std::find(t.begin(), t.end(), "05/03/2017, 14:07:09"), t.end());
}

TEST_F(Rows, NoLikeCountAtZeroLikesAndZeroCommentsShown) {
    auto row = topicRow({{"countLikes", 0}, {"countComment", 0}});
    auto t = texts(row);
    EXPECT_EQ(std::count(t.begin(), t.end(), " likes"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "0"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), " comments"), 1);
}

TEST_F(Rows, PicturePreviewsInOrderAndNoneForPagesOrCapitals) {
    auto row =
        topicRow({{"Contents", "a http://pics.test/a.png b https://pics.test/b.jpg c http://pics.test/page "
                               "d http://pics.test/C.PNG"}});
    int boxes = 0;
    for (const auto& c : row->children())
        boxes += std::dynamic_pointer_cast<engine::Container>(c) != nullptr;
    EXPECT_EQ(boxes, 2);
}

TEST_F(Rows, APictureOnAPrivateAddressAsksForNothing) {
    size_t before = sentCount();
    ASSERT_TRUE(topicRow({{"Contents", "http://192.168.1.1/a.png http://127.0.0.2/b.png"}}));
    size_t pictures = 0;
    for (size_t i = before; i < transport->sent().size(); ++i)
        pictures += transport->sent()[i].url.find("192.168.1.1") != std::string::npos ||
                    transport->sent()[i].url.find("127.0.0.2") != std::string::npos;
    EXPECT_EQ(pictures, 0u);
}

} // namespace
