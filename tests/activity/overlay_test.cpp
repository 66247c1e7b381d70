// The feed overlay against scripted feed replies: opening, the topics, the pull to refresh, a
// topic's comments, likes and the back key; and how rows and previews are built.
#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "activity/activity_scene.h"
#include "activity/libFunction.h"
#include "activity_fixture.h"
#include "engine/scene/scene.h"

using namespace activity_test;
using libActivity::ActivityOverlay;

namespace {

// Records run newest first, both ends included: topicList(20, 11) gives ten topics with 20 in
// front, and from below to gives an empty array. The fixed counts are the starting points the
// tests measure from: one like takes 2 to 3, one sent comment takes 1 to 2, opening the topic
// takes the unread 4 to 0. User 3 is also the id the tests pass to registerUser when the topics
// must be the player's own.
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

// Visible height of the comments list, from which the position of a list scrolled to its end is
// worked out.
constexpr double kListHeight = 480;

// Boots a runtime with the overlay registered over an empty host scene. Tests script a feed reply
// first, then act, then advance the clock with run(), because replies, slides and glides finish
// only as frames are stepped.
struct Overlay : ActivityFixture {
    // Read through the popupShown callback at the moment the overlay asks, so a test can flip it
    // while the overlay is open.
    bool popup = false;
    void SetUp() override {
        boot("Linux", true, kFeed, kGraph, true);
        for (const auto& f : libBmf::shippedFonts())
            libBmf::loadFont(f.name, f.path);
        // Language is pinned to English because the tests compare the indicator's label with
        // literal English text. The second callback captures this, so it reads the running test's
        // own flag.
        libActivity::registerActivityOverlay(
            {.language = [] { return std::string("en"); }, .popupShown = [this] { return popup; }});
        rt->scenes().registerScene("host", [] { return std::make_unique<engine::Scene>(); });
        rt->scenes().gotoScene("host");
        frames();
    }
    // Null when no overlay is shown or the current one has another type; tests use that to tell
    // that closing has finished. Look it up again after running frames rather than keeping the
    // pointer, as a closed overlay is gone.
    ActivityOverlay* overlay() { return dynamic_cast<ActivityOverlay*>(rt->scenes().overlay()); }
    void open(const json& firstPage) {
        // The reply has to be in place before the overlay is shown, since opening sends the
        // request by itself. The 800 ms that follow cover both the slide in and the arrival of the
        // first page.
        reply("getlisttopic", keyed({{"list_topic", firstPage}}));
        rt->scenes().showOverlay("activity.activity", {.isModal = true});
        run(800);
    }
    // The back key as the game's key handler hands it to the overlay.
    void backKey() {
        // Needs an open overlay. The key must be reported as handled in every use here, even when
        // the overlay chooses to do nothing with it, under a popup or while sliding out.
        engine::Event e;
        e.name = "key", e.keyName = "back", e.phase = "down";
        EXPECT_TRUE(overlay()->backPressed(e));
        rt->step();
    }
    // Steps whole frames until the clock has reached the target, so it may pass it by part of a
    // frame. The times in the tests leave room for that.
    void run(double ms) {
        double end = rt->now() + ms;
        while (rt->now() < end)
            rt->step();
    }
    // The reference belongs to the open overlay and must not be held past its closing.
    libUI::tv::TableView& topics() { return *overlay()->topics.tableView; }
    libUI::tv::TableView& comments() { return *overlay()->comments.tableView; }
    std::string pullText() { return overlay()->pullIndicator()->label->text(); }
    // A finger on the topics list, dragged by dy in steps and lifted (or not).
    void drag(double dy, bool lift = true) {
        // The finger starts at the middle of the list, 60 below its top edge. Positive dy pulls
        // down, negative scrolls towards the end.
        auto b = topics().contentBounds();
        double x = (b.xMin + b.xMax) / 2, y = b.yMin + 60;
        auto& in = rt->input();
        in.touch("began", x, y);
        rt->step();
        // Ten moves with a frame after each let the list follow a movement instead of a single
        // jump: drag(400) moves 40 per frame, drag(-3000) moves 300 upwards per frame.
        for (int i = 1; i <= 10; ++i) {
            in.touch("moved", x, y + dy * i / 10);
            rt->step();
        }
        // Without the lift the finger stays down, which lets a test read the label in mid-pull;
        // that test then has to send the ended phase itself.
        if (lift) in.touch("ended", x, y + dy);
        rt->step();
    }
};

TEST_F(Overlay, OpensWithTheSpinnerThenShowsTheFirstTenTopics) {
    reply("getlisttopic", keyed({{"list_topic", topicList(20, 11)}}), 200, 300);
    rt->scenes().showOverlay("activity.activity", {.isModal = true});
    // The reply takes 300 ms, so a spinner still turning at 450 ms means the request left more
    // than 150 ms after showOverlay. By 950 ms the page must have arrived.
    run(450); // slid in, the reply still on its way
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->topics.iconLoading->spinning());
    run(500);
    EXPECT_FALSE(overlay()->topics.iconLoading->spinning());
    EXPECT_EQ(topics().getNumRows(), 10);
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("TopicId"), 20);
    // Rows are found by an id made of "Topic" and the TopicId, and indexes start at 1: topic 11 is
    // the tenth row counting down from 20.
    EXPECT_EQ(topics().getIndexAtId(std::string("Topic11")), 10);
}

// Old rows may be replaced only once a page with topics is in hand; clearing them when the request
// starts would leave the player with an empty list here.
TEST_F(Overlay, ARefreshThatFailsOrComesBackEmptyKeepsTheRows) {
    open(topicList(20, 11));
    // The null value is a marker for the failing case, a status 500 with a body that is not JSON.
    // The empty array is a well-formed answer without topics.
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
    // Requests are compared with this count, because opening the overlay has already sent one.
    size_t before = bodies("getlisttopic").size();
    drag(60);
    EXPECT_EQ(pullText(), "Pull down to update");
    run(600);
    EXPECT_EQ(bodies("getlisttopic").size(), before);

    // The 500 ms delay keeps the refresh unfinished at the 250 ms check, so "Updating..." can be
    // seen; the later 1200 ms let it finish and the label go back.
    reply("getlisttopic", keyed({{"list_topic", topicList(22, 13)}}), 200, 500);
    drag(400, false);
    EXPECT_EQ(pullText(), "Release to update");
    rt->input().touch("ended", 0, 0);
    run(250);
    EXPECT_EQ(pullText(), "Updating...");
    // During the refresh the list rests 70 below its top position instead of springing fully back,
    // which keeps room for the indicator.
    EXPECT_NEAR(topics().getContentPosition(), 70, 0.5);
    EXPECT_EQ(bodies("getlisttopic").size(), before + 1);
    run(1200);
    EXPECT_EQ(pullText(), "Pull down to update");
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("TopicId"), 22);
}

TEST_F(Overlay, OpeningATopicClearsItsBadgeAndALikeThereShowsOnTheTopicRow) {
    // The topics belong to user 3, so this makes the player their owner. It also lets the like go
    // out, as a write without a player starts the login instead.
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
    // The opened topic itself is row 1 of the comments list, so one comment makes two rows.
    EXPECT_EQ(comments().getNumRows(), 2);
    // One back button serves both lists, and its name tells which it is for: "back_comment" under
    // an open topic, "back_topic" in the topics list.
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
    // The count moves in the comments list first, from 2 to 3. The topics row is checked after
    // going back, where it must show the same 3 and its unread count of 4 must have become 0.
    EXPECT_EQ(comments().getParamsRow(1)->getNumber("countLikes"), 3);

    backKey();
    EXPECT_EQ(overlay()->btnBack->name, "back_topic");
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("countLikes"), 3);
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("countNotRead"), 0);
}

TEST_F(Overlay, TheBackKeyClosesTheOverlayButNotUnderAPopup) {
    open(topicList(20, 11));
    popup = true;
    // Under a popup the key is still taken, yet the overlay must be there 500 ms later, long
    // enough for a close to have finished. The same key and wait without the popup do close it.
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
    // Both lists are checked without stepping a frame, so they have to be emptied within the call
    // itself.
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
    // The text box is still empty, so the press must leave the spinner and the button alone.
    // Locking before looking at the text would leave the bar locked with no reply to unlock it.
    overlay()->onButtonEvent(*bar.btnSend, press);
    EXPECT_FALSE(bar.iconLoading->spinning());
    EXPECT_TRUE(bar.btnSend->isEnabled);

    reply("insertopic",
          keyed({{"result", 1}, {"data", {{"TopicId", 21}, {"UserId", 3}, {"Contents", "hi"}}}}));
    bar.textbox->setText("  hi ");
    overlay()->onButtonEvent(*bar.btnSend, press);
    // No frame has run since the press, so the spinner must start inside the handler; that closes
    // the gap in which a second press could send the text again.
    EXPECT_TRUE(bar.iconLoading->spinning());
    run(200);
    EXPECT_FALSE(bar.iconLoading->spinning());
    // The new row is built from the record in the reply and goes in above topic 20, without
    // another page being asked for.
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("TopicId"), 21);
    EXPECT_EQ(bar.textbox->getText().value_or(""), "");
}

TEST_F(Overlay, OnceReleaseShowsALetGoStillPulledRefreshesAndOneAboveTheTopWaitsForTheGlide) {
    open(topicList(20, 11));
    auto& in = rt->input();
    auto b = topics().contentBounds();
    double x = (b.xMin + b.xMax) / 2, y = b.yMin + 60;
    // Each gesture first pulls 400 down, far enough for the label to offer a release, then plays
    // the given moves one per frame. What differs between the cases is therefore only where the
    // list is, and how fast it moves, at the lift.
    auto pullThen = [&](std::initializer_list<double> moves) {
        in.touch("began", x, y);
        rt->step();
        for (double dy : {40.0, 120.0, 250.0, 400.0}) {
            in.touch("moved", x, y + dy);
            rt->step();
        }
        EXPECT_EQ(pullText(), "Release to update");
        // The lift happens where the last move ended, so it adds no movement of its own. With no
        // moves it would be at the full 400.
        double last = y + 400;
        for (double dy : moves) {
            last = y + dy;
            in.touch("moved", x, last);
            rt->step();
        }
        in.touch("ended", x, last);
        rt->step();
    };
    // Refreshes ask for the newest page; a glide that reaches the end asks for older ones.
    auto refreshes = [&] {
        auto all = bodies("getlisttopic");
        // Bodies without "id_start" are the refreshes. Counting every request would also take in
        // the older pages that a glide to the end may ask for.
        return std::count_if(all.begin(), all.end(),
                             [](const std::string& b) { return b.find("id_start") == std::string::npos; });
    };
    struct Case {
        const char* what;
        std::initializer_list<double> moves;
        long refreshes;
        const char* after; // the indicator once it is over (it keeps "Release" until the next touch)
    };
    // Back up to a pull of about 25, far above the top, and above the top then flung back at it.
    for (const Case& c : {Case{"still pulled", {250.0}, 1, "Pull down to update"},
                          Case{"above the top", {150.0, 0.0, -200.0}, 0, "Release to update"},
                          Case{"glides to the top", {150.0, 0.0, -60.0, -20.0}, 1, "Pull down to update"}}) {
        // Names the case in a failure, since all three share the same checks.
        SCOPED_TRACE(c.what);
        reply("getlisttopic", keyed({{"list_topic", topicList(20, 11)}}));
        long before = refreshes();
        pullThen(c.moves);
        run(1500);
        // Request bodies pile up over the cases, so each case is held against its own starting
        // count.
        EXPECT_EQ(refreshes(), before + c.refreshes);
        EXPECT_EQ(pullText(), c.after);
        // A refresh that brings the same ten topics again must still leave ten rows, not twenty.
        EXPECT_EQ(topics().getNumRows(), 10);
        // The case flung above the top leaves the list scrolled, so it is put back for the next
        // gesture to start from the same place.
        topics().scrollToY(0, 0);
        run(50);
    }
}

TEST_F(Overlay, ANewTouchWhileUpdatingShowsPullDownAgainAndTheRefreshGoesOn) {
    open(topicList(20, 11));
    // At 800 ms the reply is still on its way when the second touch comes, some 250 ms after the
    // drag.
    reply("getlisttopic", keyed({{"list_topic", topicList(25, 16)}}), 200, 800);
    drag(400);
    run(250);
    EXPECT_EQ(pullText(), "Updating...");
    auto b = topics().contentBounds();
    rt->input().touch("began", (b.xMin + b.xMax) / 2, b.yMin + 200);
    rt->step();
    // The touch resets the label only. The request goes on, and topic 25 in row 1 later shows that
    // its page was still used.
    EXPECT_EQ(pullText(), "Pull down to update");
    rt->input().touch("ended", (b.xMin + b.xMax) / 2, b.yMin + 200);
    run(1500);
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("TopicId"), 25);
}

TEST_F(Overlay, AGlideToTheEndAppendsTheNextTenSilently) {
    open(topicList(20, 11));
    reply("getlisttopic", keyed({{"list_topic", topicList(10, 1)}}));
    size_t before = bodies("getlisttopic").size();
    // One fling may stop short of the end, so up to three are tried, ending with the first that
    // sends a request. The exact count checked afterwards also catches the same page being asked
    // for twice.
    for (int i = 0; i < 3 && bodies("getlisttopic").size() == before; ++i) {
        drag(-3000);
        run(1500);
    }
    ASSERT_EQ(bodies("getlisttopic").size(), before + 1);
    EXPECT_EQ(topics().getNumRows(), 20);
    // Ten rows were there, 20 down to 11, so the older page starts at row 11 with topic 10 and the
    // existing rows keep their places.
    EXPECT_EQ(topics().getParamsRow(11)->getNumber("TopicId"), 10);
    EXPECT_EQ(pullText(), "Pull down to update");
}

// Starts from topic 20 already opened, with two comments under it and user 3 as the player.
struct OpenTopic : Overlay {
    // Null when the row has no view at the moment or holds no like button, so callers assert on
    // it. Row 1 carries the topic's button and the rows below carry a comment's, hence the two
    // names.
    libUI::ButtonPtr likeOf(int index) {
        auto row = comments().getRowAtIndex(index);
        if (!row) return nullptr;
        for (const auto& c : row->children())
            if (c->name == "like_topic" || c->name == "like_comment")
                return std::static_pointer_cast<libUI::UIButton>(c);
        return nullptr;
    }
    // Static, so that tests on the plain Overlay fixture can borrow it too. The event carries no
    // coordinates because it goes straight to a handler instead of through touch input.
    static engine::Event press() {
        engine::Event e;
        e.name = "touch", e.phase = "ended", e.hasCoords = false;
        return e;
    }
    // The comments are scripted newest first, 8 then 7, which lets a test see that the list turns
    // them round. Afterwards it holds topic 20, comment 7 and comment 8, in that order.
    void openFirst() {
        registerUser(3);
        open(topicList(20, 11));
        reply("getlistcomments",
              keyed({{"list_comments", json::array({{{"CommentId", 8}, {"TopicId", 20}},
                                                    {{"CommentId", 7}, {"TopicId", 20}}})}}));
        libUI::TableRowEvent e;
        e.phase = "ended";
        e.row = topics().getRowAtIndex(1);
        // The badge has to be there before the topic is opened, or finding none later would prove
        // nothing.
        EXPECT_TRUE(hasBadge(e.row));
        overlay()->topicRowTouch(e);
        run(200);
    }
    // Looks at the row as drawn, not at its record: a count set to 0 in the data does not by
    // itself mean that the badge was removed.
    static bool hasBadge(const libUI::tv::RowViewPtr& row) {
        for (const auto& c : row->children())
            if (c->name == "notification") return true;
        return false;
    }
};

TEST_F(OpenTopic, ASentCommentComesLastWithTheTopicsCountUpAndTheListAtItsEnd) {
    openFirst();
    ASSERT_EQ(comments().getNumRows(), 3);
    EXPECT_EQ(comments().getParamsRow(2)->getNumber("CommentId"), 7); // oldest first under the topic
    reply("insertcomment",
          keyed({{"result", 1}, {"data", {{"CommentId", 9}, {"TopicId", 20}, {"Contents", "mới"}}}}));
    auto& bar = *overlay()->comments.groupTextbox;
    bar.textbox->setText("mới");
    auto e = press();
    overlay()->onButtonEvent(*bar.btnSend, e);
    // The list is locked from the press until the reply has been handled, and both ends of that
    // span are checked.
    EXPECT_TRUE(comments().contentGroup()->_isLocked);
    run(600);
    EXPECT_FALSE(comments().contentGroup()->_isLocked);
    ASSERT_EQ(comments().getNumRows(), 4);
    EXPECT_EQ(comments().getParamsRow(4)->getNumber("CommentId"), 9);
    EXPECT_EQ(comments().getParamsRow(1)->getNumber("countComment"), 2);
    EXPECT_EQ(bar.textbox->getText().value_or(""), "");
    // Content taller than the list ends at a negative position: 700 high gives 480 - 700 = -220.
    // Shorter content stays at 0, which the min takes care of.
    double end = std::min(0.0, kListHeight - comments().getScrollHeight());
    EXPECT_NEAR(comments().getContentPosition(), end, 1);
}

TEST_F(OpenTopic, LikesMoveTheCountByOneAndGoBackToTheTopicFoundByItsId) {
    openFirst();
    // A topic arrives above the opened one meanwhile: the write-back still finds its row.
    overlay()->addTopicRow(libActivity::rowRecord(topicList(30, 30).front()), 1);
    struct Step {
        int row;
        const char* state;
        double likes;
    };
    // The state in the reply decides the direction. The topic goes from 2 to 3; the comment's
    // record has no countLikes, so it counts from 0 up to 1 and back to 0.
    for (Step st : {Step{1, "like", 3}, Step{2, "like", 1}, Step{2, "dislike", 0}}) {
        auto like = likeOf(st.row);
        ASSERT_TRUE(like);
        EXPECT_EQ(like->name, st.row == 1 ? "like_topic" : "like_comment");
        reply(st.row == 1 ? "liketopic" : "likecomment", keyed({{"result", 1}, {"state", st.state}}));
        auto e = press();
        overlay()->onLikeEvent(*like, e);
        run(200);
        EXPECT_EQ(comments().getParamsRow(st.row)->getNumber("countLikes"), st.likes) << st.state;
    }
    backKey();
    EXPECT_EQ(topics().getParamsRow(2)->getNumber("TopicId"), 20);
    EXPECT_EQ(topics().getParamsRow(2)->getNumber("countLikes"), 3);
    // Topic 30 keeps its own 2 likes, which shows that the write went by id and not by position.
    EXPECT_EQ(topics().getParamsRow(1)->getNumber("countLikes"), 2);
    EXPECT_EQ(topics().getParamsRow(2)->getNumber("countNotRead"), 0);
    ASSERT_TRUE(topics().getRowAtIndex(2));
    // The row view must have been drawn again as well, not just its record changed.
    EXPECT_FALSE(hasBadge(topics().getRowAtIndex(2)));
}

TEST_F(Overlay, TheBackKeyDoesNothingMoreWhileTheOverlaySlidesOut) {
    open(topicList(20, 11));
    backKey();
    // The first press starts the slide and disables the button at once. Later presses are still
    // taken as handled but must not start anything else, so the overlay closes once, in its own
    // time.
    EXPECT_FALSE(overlay()->btnBack->isEnabled);
    run(100); // sliding out
    EXPECT_EQ(overlay()->btnBack->name, "back_topic");
    backKey();
    run(100);
    backKey();
    run(500);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(Overlay, AWriteWithoutAPlayerStartsThePromptedLoginAndSendsNothing) {
    std::vector<std::string> prompted;
    // Stands in for the login and only notes the requested type. The continuation passed with it
    // is never called, so nothing can be sent later by that route.
    libActivity::setLoginWithPrompts(
        [&](const std::string& type, std::function<void()>) { prompted.push_back(type); });
    open(topicList(20, 11));
    auto& bar = *overlay()->topics.groupTextbox;
    bar.textbox->setText("xin chào");
    auto e = OpenTopic::press();
    overlay()->onButtonEvent(*bar.btnSend, e);
    run(100);
    EXPECT_EQ(prompted, (std::vector<std::string>{"normal"}));
    EXPECT_TRUE(bodies("insertopic").empty());
    EXPECT_TRUE(bar.btnSend->isEnabled);
    EXPECT_FALSE(topics().contentGroup()->_isLocked);
    EXPECT_EQ(bar.textbox->getText(), "xin chào"); // the text stays for another try
    // The hook outlives the test and holds a reference to its local vector, so it has to be
    // cleared before returning.
    libActivity::setLoginWithPrompts({});
}

// ---- Rows and previews ----

TEST(OverlayTexts, EveryKeyHasBothLanguages) {
    for (const char* key : {"title_activity", "title_comment", "drag_down_update", "drop_update", "updating",
                            "txt_likes", "txt_comments"}) {
        EXPECT_FALSE(libActivity::overlayText("en", key).empty()) << key;
        EXPECT_FALSE(libActivity::overlayText("vi", key).empty()) << key;
    }
    EXPECT_EQ(libActivity::overlayText("vi", "updating"), "Đang cập nhật...");
    // A language without texts of its own falls back to English.
    EXPECT_EQ(libActivity::overlayText("fr", "txt_likes"), "likes");
    EXPECT_EQ(activity::UI::sendLabel("vi"), "Gửi");
    EXPECT_EQ(activity::UI::sendLabel("en"), "Send");
}

// The first two addresses differ only in their host, so a name taken from the path alone would let
// one picture show in place of the other. The third tries to climb out of the folder.
TEST(PreviewFiles, OneNamePerWholeAddressAndNeverAPath) {
    auto a = libActivity::previewFileName("http://a.test/p/x.png");
    auto b = libActivity::previewFileName("http://b.test/p/x.png");
    auto c = libActivity::previewFileName("http://a.test/../../etc/passwd.png");
    EXPECT_NE(a, b);
    for (const auto& n : {a, b, c}) {
        // 32 hexadecimal digits and the four characters of ".png". The allowed set has no slash,
        // so a name cannot lead into another folder.
        EXPECT_EQ(n.size(), 36u);
        EXPECT_EQ(n.find_first_not_of("0123456789abcdef.png"), std::string::npos) << n;
    }
}

struct Rows : Overlay {
    // The rows of a topics list holding one record with these fields over a plain topic.
    libUI::tv::RowViewPtr topicRow(json fields) {
        // The given fields overwrite those of topic 5, so a test states just what it is about. The
        // row comes back null if the list has no view for it, which is why callers assert.
        json t = topicList(5, 5).front();
        for (auto& [k, v] : fields.items())
            t[k] = v;
        open(json::array({t}));
        return topics().getRowAtIndex(1);
    }
    // Takes the direct children that are texts, in child order; texts nested in a container are
    // not seen.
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
    // An empty shown means that no badge is expected. 99 and 150 lie on either side of the "99+"
    // limit, user 4 is not the player, and an own topic with 0 unread gets none.
    for (Case c : {Case{3, 5, "5"}, Case{3, 99, "99"}, Case{3, 150, "99+"}, Case{4, 5, ""}, Case{3, 0, ""}}) {
        auto row = topicRow({{"UserId", c.user}, {"countNotRead", c.unread}});
        ASSERT_TRUE(row);
        EXPECT_EQ(count(row, "notification"), std::string(c.shown).empty() ? 0 : 1) << c.unread;
        // Closes the overlay so that the next case opens a new one with its own topic.
        rt->scenes().hideOverlay();
        run(100);
    }
}

TEST_F(Rows, TheDateIsInTheLocalTimeZone) {
    setenv("TZ", "UTC", 1);
    // The C library takes up a changed TZ for certain only after tzset. In UTC, 1488722829 is
    // 14:07:09 on 5 March 2017, written with the day first.
    tzset();
    auto row = topicRow({{"Time", 1488722829}});
    auto t = texts(row);
    EXPECT_NE(std::find(t.begin(), t.end(), "05/03/2017, 14:07:09"), t.end());
}

TEST_F(Rows, NoLikeCountAtZeroLikesAndZeroCommentsShown) {
    auto row = topicRow({{"countLikes", 0}, {"countComment", 0}});
    auto t = texts(row);
    EXPECT_EQ(std::count(t.begin(), t.end(), " likes"), 0);
    // Number and word are separate texts. One "0" belongs to the comments; a second would mean
    // that the likes were shown at zero too.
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
    // Each preview is a container among the row's children. The two addresses ending in small
    // letters count; the page has no picture ending, and ".PNG" does not match.
    EXPECT_EQ(boxes, 2);
}

TEST_F(Rows, APictureOnAPrivateAddressAsksForNothing) {
    size_t before = sentCount();
    ASSERT_TRUE(topicRow({{"Contents", "http://192.168.1.1/a.png http://127.0.0.2/b.png"}}));
    size_t pictures = 0;
    // Opening the overlay sends feed requests as well, so the requests are picked out by address
    // rather than counted in total.
    for (size_t i = before; i < transport->sent().size(); ++i)
        pictures += transport->sent()[i].url.find("192.168.1.1") != std::string::npos ||
                    transport->sent()[i].url.find("127.0.0.2") != std::string::npos;
    EXPECT_EQ(pictures, 0u);
}

} // namespace

namespace {

// A row's child of a kind, by name.
template <class T> std::shared_ptr<T> childNamed(const libUI::tv::RowViewPtr& row, const std::string& name) {
    // Name and type must both fit; a child with the right name but another type is passed over.
    for (const auto& c : row->children())
        if (c->name == name)
            if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    return nullptr;
}

TEST_F(Rows, ALongNameKeepsOneLineAndALongTextEightInTheTopicsListOnly) {
    std::string name, text;
    for (int i = 0; i < 12; ++i)
        name += "Nguyễn Thị Hồng ", text += (i ? "\ndòng " : "dòng ") + std::to_string(i + 1);
    registerUser(3);
    auto row = topicRow({{"FullName", name}, {"Contents", text}});
    ASSERT_TRUE(row);
    libBmf::TextPtr nameText, body;
    for (const auto& c : row->children())
        if (auto t = std::dynamic_pointer_cast<libBmf::BmfText>(c)) {
            // rfind from position 0 looks only at the start, so this is a test for a prefix. The
            // two texts are told apart by their first word, as the row's texts are not looked up
            // by name.
            if (t->text().rfind("Nguyễn", 0) == 0) nameText = t;
            if (t->text().rfind("dòng", 0) == 0) body = t;
        }
    ASSERT_TRUE(nameText && body);
    EXPECT_EQ(nameText->lines().size(), 1u);
    EXPECT_EQ(nameText->text().substr(nameText->text().size() - 3), "...");
    EXPECT_EQ(body->lines().size(), 8u);
    // Cutting one byte before "dòng 9" also drops the line break in front of it, so the dots must
    // follow "dòng 8" directly.
    EXPECT_EQ(body->text(), text.substr(0, text.find("dòng 9") - 1) + "...");

    // A long text without line breaks, laid out a piece at a time, wraps as the whole text would.
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "chim mẹ bay qua hang số " + std::to_string(i) + " ";
    // The reference lays the whole text out in one go. Its font, size, spacing and width of 900 -
    // 190 = 710 have to match those of the row's text, or the lines would break elsewhere and the
    // comparison would fail.
    auto whole = libBmf::newText({.text = words,
                                  .font = "Arial",
                                  .fontSize = 75,
                                  .align = "left",
                                  .width = 900 - 190,
                                  .lineHeight = 20,
                                  .base = 3,
                                  .space = 13});
    ASSERT_TRUE(whole && whole->clearLines(9));
    std::string expected = activity::libFunction::trim(whole->text()) + "...";
    auto longRow = topicRow({{"Contents", words}});
    // Without this flag the test would pass when no text begins with "chim", since the checks
    // inside the loop would never run.
    bool found = false;
    for (const auto& c : longRow->children())
        if (auto t = std::dynamic_pointer_cast<libBmf::BmfText>(c); t && t->text().rfind("chim", 0) == 0) {
            found = true;
            EXPECT_EQ(t->text(), expected);
            EXPECT_EQ(t->lines().size(), 8u);
        }
    EXPECT_TRUE(found);
    rt->scenes().hideOverlay();
    run(100);
    row = topicRow({{"FullName", name}, {"Contents", text}});
    ASSERT_TRUE(row);

    // Opened, the topic shows whole.
    reply("getlistcomments", keyed({{"list_comments", json::array()}}));
    libUI::TableRowEvent e;
    e.phase = "ended";
    e.row = row;
    overlay()->topicRowTouch(e);
    run(200);
    auto first = comments().getRowAtIndex(1);
    ASSERT_TRUE(first);
    // Stays 0 when the text is not found, which then fails the check for all 12 lines.
    size_t lines = 0;
    for (const auto& c : first->children())
        if (auto t = std::dynamic_pointer_cast<libBmf::BmfText>(c); t && t->text().rfind("dòng", 0) == 0)
            lines = t->lines().size();
    EXPECT_EQ(lines, 12u);
    // Row 1 likes the topic and its separator spans the row; a topic row's starts at the text column.
    EXPECT_TRUE(childNamed<libUI::UIButton>(first, "like_topic"));
    auto sep = childNamed<engine::Line>(first, "separator");
    ASSERT_TRUE(sep);
    EXPECT_NEAR(sep->contentBounds().xMin, first->contentBounds().xMin, 1);
    backKey();
    auto topicSep = childNamed<engine::Line>(topics().getRowAtIndex(1), "separator");
    ASSERT_TRUE(topicSep);
    EXPECT_GT(topicSep->contentBounds().xMin, topics().contentBounds().xMin + 100);
}

TEST_F(Rows, WhichLinksGetAPreviewAndWhatItAsksFor) {
    // The hosts and the thumbnail address come from the settings, so they are set before any row
    // with a link is built.
    auto& s = rt->service<engine::Settings>();
    s.set(setting::VideoHost, "video.test");
    s.set(setting::VideoShortHost, "vid.test");
    s.set(setting::VideoThumbUrl, "https://thumbs.test");
    struct Case {
        const char* link;
        const char* orientation;
        double width;    // 0: no preview
        const char* get; // what the preview asks for
    };
    // Width follows orientation, 740 or 570. A video id is taken from "watch?v=" or from the short
    // link's path; with another parameter before v, or encoded slashes in the id, there is no
    // preview, nor for a link without a scheme.
    for (Case c : {Case{"http://pics.test/a/nest.png", "landscape", 740, "http://pics.test/a/nest.png"},
                   Case{"http://pics.test/a/nest.jpg", "portrait", 570, "http://pics.test/a/nest.jpg"},
                   Case{"https://www.video.test/watch?v=abc_12-X", "landscape", 740,
                        "https://thumbs.test/vi/abc_12-X/0.jpg"},
                   Case{"https://www.video.test/watch?t=5&v=abc", "landscape", 0, ""},
                   Case{"https://vid.test/xyz12", "landscape", 740, "https://thumbs.test/vi/xyz12/0.jpg"},
                   Case{"https://vid.test/..%2F..%2Fetc", "landscape", 0, ""},
                   Case{"pics.test/a/nest.png", "landscape", 0, ""}}) {
        SCOPED_TRACE(c.link);
        auto row = topicRow({{"Contents", std::string("xem ") + c.link}});
        ASSERT_TRUE(row);
        // Taken after the row was first built, so only requests from the new rendering are
        // counted. That second rendering is needed because the orientation is changed on the open
        // overlay.
        size_t before = sentCount();
        overlay()->ctx.orientation = c.orientation;
        topics().renderRow(1, true);
        row = topics().getRowAtIndex(1);
        std::shared_ptr<engine::Container> box;
        for (const auto& ch : row->children())
            if (auto b = std::dynamic_pointer_cast<engine::Container>(ch)) box = b;
        if (c.width == 0) {
            EXPECT_FALSE(box);
        } else if (box) {
            EXPECT_DOUBLE_EQ(box->width(), c.width);
            // Sixteen to nine: 740 wide gives 416.25 high, 570 gives 320.625.
            EXPECT_DOUBLE_EQ(box->height(), c.width * 0.5625);
            // The grey backdrop fills the whole box.
            auto inner = box->children().front()->contentBounds(), outer = box->contentBounds();
            EXPECT_NEAR(inner.xMin, outer.xMin, 0.5);
            EXPECT_NEAR(inner.yMax, outer.yMax, 0.5);
            bool asked = false;
            for (size_t i = before; i < transport->sent().size(); ++i)
                asked |= transport->sent()[i].url == c.get;
            EXPECT_TRUE(asked);
            // A play mark belongs on videos only, and the case's link tells which it is: the two
            // host names contain "video" or "vid.", the picture addresses neither.
            EXPECT_EQ(count(row, "play"), std::string(c.link).find("video") != std::string::npos ||
                                                  std::string(c.link).find("vid.") != std::string::npos
                                              ? 1
                                              : 0);
        } else {
            ADD_FAILURE() << "no preview";
        }
        rt->scenes().hideOverlay();
        run(100);
    }
}

TEST_F(Rows, ADragOnAPreviewScrollsTheListAndATapOpensTheLink) {
    std::vector<std::string> opened;
    auto row = topicRow({{"Contents", "xem http://pics.test/a/nest.png nhé"}});
    ASSERT_TRUE(row);
    // Replaced after the row was built, so the tap has to read the callback when it happens and
    // not keep an earlier copy.
    overlay()->ctx.openLink = [&](const std::string& url) { opened.push_back(url); };
    std::shared_ptr<engine::DisplayObject> preview;
    for (const auto& c : row->children())
        if (std::dynamic_pointer_cast<engine::Container>(c))
            for (const auto& inner : std::static_pointer_cast<engine::Container>(c)->children())
                if (inner->name == "preview") preview = inner;
    ASSERT_TRUE(preview);
    // Touches the middle across and 20 below the top, but never above 140: a preview starting at
    // 90 is touched at 140, one starting at 150 at 170.
    auto at = [](const engine::DisplayObject& o) {
        auto b = o.contentBounds();
        return engine::Point{(b.xMin + b.xMax) / 2, std::max(b.yMin + 20, 140.0)};
    };
    auto& in = rt->input();
    // Up by 40 over the preview: the list takes the touch and follows it.
    auto p = at(*preview);
    double before = topics().getContentPosition();
    in.touch("began", p.x, p.y);
    rt->step();
    // The finger goes down on the preview but travels 80 up in three moves, so the list must take
    // the touch over and the lift must not count as a tap.
    for (double dy : {-15.0, -40.0, -80.0}) {
        in.touch("moved", p.x, p.y + dy);
        rt->step();
    }
    in.touch("ended", p.x, p.y - 80);
    run(300);
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(topics().getContentPosition(), before);

    topics().scrollToY(0, 0);
    run(50);
    // The point is worked out again, since the preview moved with the list.
    p = at(*preview);
    in.touch("began", p.x, p.y);
    rt->step();
    in.touch("ended", p.x, p.y);
    run(100);
    // Exactly one entry: the tap opened the link once and the earlier drag added nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://pics.test/a/nest.png"}));
}

} // namespace
