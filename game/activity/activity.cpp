// The feed overlay. It reaches the feed only through the feed client, keeps its own timers and
// preview downloads and tags its animations, so hiding it leaves nothing running: no reply, timer
// or download reaches an overlay that is gone (its scope ends with it, and its hide cancels the
// rest). The scene manager removes it when it hides, so each opening builds it anew.
#include "activity/activity.h"

#include <nlohmann/json.hpp>

#include "activity/Facebook.h"
#include "activity/activity_scene.h"
#include "activity/libActivity.h"
#include "activity/libFunction.h"
#include "engine/device/device.h"
#include "engine/textfield/text_field.h"
#include "libraries/libUI/iconButton.h"
#include "libraries/runtime/runtime.h"

namespace libActivity {
using engine::Record;
using nlohmann::json;
namespace UI = activity::UI;

namespace {
// The list is 680 - 200 = 480 high. It may be pulled 100 past its end, and it rests at 100 - 30 =
// 70 while an update runs.
constexpr double kFrameW = 900, kFrameH = 680, kListH = kFrameH - 200, kPull = 100;
constexpr double kHold = kPull - 30, kSlideMs = 300;

// One text under its key, with the English and the Vietnamese wording side by side.
struct Entry {
    const char *key, *en, *vi;
};
constexpr Entry kTexts[] = {
    {"title_activity", "Activity", "Hoạt động"},
    {"title_comment", "Comments", "Bình luận"},
    {"drag_down_update", "Pull down to update", "Kéo xuống để cập nhật"},
    {"drop_update", "Release to update", "Thả ra để cập nhật"},
    {"updating", "Updating...", "Đang cập nhật..."},
    {"drag_up_load", "Pull up to load more", "Kéo lên để tải thêm"},
    {"drop_load", "Release to load more", "Thả ra để tải thêm"},
    {"loading", "Loading...", "Đang tải..."},
    {"placeholder_topic", "", ""},
    {"placeholder_comment", "", ""},
    {"txt_likes", "likes", "thích"},
    {"txt_comments", "comments", "bình luận"},
};

// The transparent row colours every feed row is inserted with.
std::shared_ptr<libUI::tv::RowColor> clearRowColor() {
    // Each call makes a new object, so no two rows share their colours.
    return std::make_shared<libUI::tv::RowColor>(libUI::tv::RowColor{{0, 0, 0, 0}, {0, 0, 0, 0}});
}

// The id arrives as a double, because rowRecord stores numbers that way. The cast to a whole
// number gives "Topic42", where to_string on the double itself would give "Topic42.000000".
std::string topicRowId(const Record& r) {
    return "Topic" + std::to_string(static_cast<long long>(r.getNumber("TopicId")));
}
// Inserts a row unless one with that id is in the list already.
bool addUnique(libUI::tv::TableView* list, const std::string& id, const Record& record,
               std::optional<int> index) {
    // A row already in the list is left as it is, not refreshed from the new record. This lets
    // overlapping pages be added without doubling rows. The answer is false for a missing list
    // too.
    if (!list || list->getIndexAtId(id)) return false;
    list->insertRow({.id = id, .index = index, .rowColor = clearRowColor(), .params = record});
    return true;
}

// The topic at the head of the comment list is inserted without an id, so the ids looked up there
// are those of comments.
std::string commentRowId(const Record& r) {
    return "Comment" + std::to_string(static_cast<long long>(r.getNumber("CommentId")));
}
} // namespace

// A language other than "vi" reads the English column, and an unknown key gives an empty string
// instead of an error.
std::string overlayText(const std::string& language, const std::string& key) {
    for (const auto& e : kTexts)
        if (key == e.key) return language == "vi" ? e.vi : e.en;
    return "";
}

// Flattens a JSON object into the record a row carries. Null, arrays and nested objects are
// skipped, so {"TopicId": 7, "a": null} yields one field, and has() then tells a missing value
// from a present one. Numbers become doubles, which hold whole ids exactly up to 2^53. Input that
// is not an object gives an empty record, which addTopicRow and addCommentRow refuse for want of
// an id.
Record rowRecord(const json& record) {
    Record r;
    if (!record.is_object()) return r;
    for (const auto& [k, v] : record.items()) {
        if (v.is_number())
            r.set(k, v.get<double>());
        else if (v.is_string())
            r.set(k, v.get<std::string>());
        else if (v.is_boolean())
            r.set(k, v.get<bool>());
    }
    return r;
}

// Moves the indicator between "drag", "drop" and "update". An unknown name is turned away before
// texts[next], which would otherwise add an empty entry to the map. The same name again changes
// nothing, so the stream of "moved" events does not set the label over and over.
void PullIndicator::setAction(const std::string& next) {
    if (next == action || !texts.count(next)) return;
    action = next;
    if (label) label->setText(texts[next]);
}

PullIndicatorPtr newPullIndicator(const engine::GroupPtr& parent, double x, double y,
                                  const std::string& language) {
    auto pull = std::make_shared<PullIndicator>();
    pull->texts = {{"drag", overlayText(language, "drag_down_update")},
                   {"drop", overlayText(language, "drop_update")},
                   {"update", overlayText(language, "updating")}};
    pull->label = libBmf::newText({.text = pull->texts["drag"],
                                   .font = "Arial",
                                   .fontSize = 70,
                                   .base = 3,
                                   .space = 13,
                                   .parent = pull});
    if (pull->label) pull->label->setFillColor(0.8, 0.8, 0.8);
    pull->x = x, pull->y = y;
    // The parent may be null: layout passes none and puts the indicator into the list's scrolling
    // content itself.
    if (parent) parent->insert(pull);
    return pull;
}

// ---- Create, layout, show, hide ---------------------------------------------------------------

void ActivityOverlay::create(const Record&) {
    // Builds the parts that last for the whole opening. The two lists are not among them: layout
    // makes those, in show("will") and again after each orientation change.
    auto& r = rt();
    ctx.language = hooks_.language ? hooks_.language() : "en";
    if (ctx.language.empty()) ctx.language = "en";
    // The row context holds pointers into this overlay, and its like handler captures it, so the
    // context must not be used after the overlay is gone. It is filled here because the row
    // renderers that layout installs read it.
    ctx.downloads = &downloads_;
    ctx.pullIndicator = &pull_;
    ctx.onLikeEvent = [this](libUI::UIButton& b, engine::Event& e) { return onLikeEvent(b, e); };
    ctx.openLink = [](const std::string& url) { rt().service<engine::Device>().openLink(url); };
    // The like pictures are one sheet each per opening, shared by every row.
    ctx.likeSheet = std::make_shared<engine::ImageSheet>(
        engine::ImageSheet{.path = "activity/images/btnlike.png", .frames = {{0, 0, 60, 53}}});
    ctx.dislikeSheet = std::make_shared<engine::ImageSheet>(
        engine::ImageSheet{.path = "activity/images/btndislike.png", .frames = {{0, 0, 60, 53}}});
    double W = r.config().contentWidth, H = r.config().contentHeight;

    bg = std::make_shared<engine::Rect>(W, H);
    bg->x = W / 2, bg->y = H / 2;
    bg->setFillColor(0, 0, 0, 0.5);
    view()->insert(bg);
    groupMain = std::make_shared<engine::Group>();
    view()->insert(groupMain);
    auto frame = std::make_shared<engine::Rect>(kFrameW, kFrameH);
    frame->setFillColor(0, 0, 0, 0.1);
    frame->setStrokeColor(1, 1, 1, 1);
    frame->strokeWidth = 4;
    groupMain->insert(frame);

    auto onButton = [](engine::Event&) { return true; }; // wire() puts the overlay's own in
    // Both panels go through the same steps, and isTopics picks what differs. Only the topics
    // panel gets the large loading icon, so code that shows or hides that icon must go through
    // topics.
    for (auto* p : {&topics, &comments}) {
        bool isTopics = p == &topics;
        p->group = std::make_shared<engine::Group>();
        groupMain->insert(p->group);
        p->title =
            libBmf::newText({.text = overlayText(ctx.language, isTopics ? "title_activity" : "title_comment"),
                             .font = "UVN ButLong2",
                             .fontSize = 70,
                             .base = -2,
                             .space = 25,
                             .parent = p->group});
        if (p->title) p->title->setPosition(0, -290);
        if (isTopics) {
            p->iconLoading = UI::newIconLoading(60);
            p->iconLoading->setPosition(0, 95);
            p->group->insert(p->iconLoading);
        }
        p->listView = std::make_shared<engine::Group>();
        p->group->insert(p->listView);
        p->groupTextbox = UI::newGroupTextbox(
            p->group, kFrameW, 100, isTopics ? "bottom" : "top", isTopics ? "send_topic" : "send_comment",
            overlayText(ctx.language, "placeholder_topic"), ctx.language, onButton);
        // The frame spans -340 to 340. On the topics panel the strip covers -243 to -143 and the
        // 480 high list, centred at 95, covers -145 to 335. On the comments panel the list covers
        // -240 to 240 and the strip 240 to 340. A change to one of these numbers needs the others
        // moved with it.
        p->groupTextbox->y = isTopics ? -193 : 290;
        wire(p->groupTextbox->btnSend);
    }
    btnBack = libUI::newIconButton({.name = "back_topic",
                                    .image = "images/button/btn_back.png",
                                    .subsideScale = -0.1,
                                    .subsideTime = 20,
                                    .onEvent = onButton});
    wire(btnBack);
    view()->insert(btnBack);
    comments.group->isVisible = false;
    // This touches only the text box, the panel and the back button, so it may run before layout
    // has made the lists.
    showTopics();
}

void ActivityOverlay::layout() {
    auto& r = rt();
    double W = r.config().contentWidth, H = r.config().contentHeight;
    auto sc = activity::libFunction::getScale();
    ctx.orientation = W >= H ? "landscape" : "portrait";
    bg->x = W / 2, bg->y = H / 2;
    bg->setWidth(W), bg->setHeight(H);
    groupMain->x = W / 2, groupMain->y = H / 2;
    // The resting height is kept apart from y, because y moves during the slides. show and
    // closeOverlay take the hidden position from it as dy - H: with a content height of 1080 the
    // group rests at 540 and hides at -540.
    groupMain->fields.set("dy", H / 2);

    // The old lists leave the screen before new ones are built. Clearing the handles also lets a
    // delayed insert notice that its list has been replaced.
    for (auto* p : {&topics, &comments}) {
        if (p->tableView) p->tableView->removeSelf();
        p->tableView = nullptr;
    }
    // This is a weak handle. The indicator belongs to the list's content, so users must lock it
    // and cope with null.
    pull_.reset();
    topics.tableView =
        UI::newTableView({.width = kFrameW,
                          .height = kListH,
                          .distanceLimitTop = kPull,
                          .distanceLimitBottom = kPull,
                          .onRowRender = [this](libUI::tv::RowRenderEvent& e) { renderTopicRow(e, ctx); },
                          .parent = topics.listView,
                          .subsideScale = 0.992,
                          .onRowTouch = [this](libUI::TableRowEvent& e) { topicRowTouch(e); },
                          .listener = [this](libUI::TableScrollEvent& e) { topicsListener(e); }});
    topics.tableView->y = 95;
    // The pull indicator sits in the scrolling content, 20 above the first row's top edge (the
    // content's origin is the view's centre, so that edge is half the view's height above it).
    auto pull = newPullIndicator(nullptr, kFrameW / 2, -kListH / 2 - (kPull / 2 - 30), ctx.language);
    // The local pointer keeps the indicator alive until the content has taken it, since pull_
    // alone would not.
    topics.tableView->insertContent(pull);
    pull_ = pull;

    comments.tableView =
        UI::newTableView({.width = kFrameW,
                          .height = kListH,
                          .distanceLimitTop = 0.0,
                          .distanceLimitBottom = kPull,
                          .onRowRender = [this](libUI::tv::RowRenderEvent& e) { renderCommentRow(e, ctx); },
                          .hideScrollBar = false,
                          .parent = comments.listView,
                          .subsideScale = 1,
                          .listener = [this](libUI::TableScrollEvent& e) { commentsListener(e); }});

    btnBack->setScale(sc.dxScale, sc.dyScale);
    btnBack->setPosition(60 * sc.dxScale, 60 * sc.dyScale);
}

void ActivityOverlay::show(const std::string& phase, const Record&) {
    auto& tw = rt().tweens();
    // The lists and resting positions must be in place before the slide starts, because the "did"
    // phase reads each object's present value as the place to slide to.
    if (phase == "will") {
        if (hooks_.stage) hooks_.stage("show.will");
        layout();
        if (parentScene()) parentScene()->showOverlay();
        return;
    }
    if (phase != "did") return;
    shown_ = true;
    if (hooks_.stage) hooks_.stage("show.did");
    bg->addEventListener(scope(), "touch", [this](engine::Event& e) {
        if (e.phase == "began") clearKeyboard();
        return true;
    });
    // Slides a property from a given start to its present value. The value is read before the
    // start is set; in the other order both ends would be equal and nothing would move. The back
    // button, for one, jumps to -150 and returns to the x that layout gave it.
    auto in = [&](const engine::ObjectPtr& o, engine::Prop p, double from, engine::Easing ease,
                  std::function<void()> done = {}) {
        double to = o->getProp(p);
        o->setProp(p, from);
        engine::TweenOptions opt{.to = {{p, to}}, .time = kSlideMs, .easing = ease, .tag = UI::kTag};
        if (done) opt.onComplete = [done](engine::DisplayObject&) { done(); };
        tw.to(scope(), o, std::move(opt));
    };
    double H = rt().config().contentHeight;
    in(btnBack, engine::Prop::X, -150, engine::easing::outQuad);
    in(bg, engine::Prop::Alpha, 0, engine::easing::linear);
    // Loading begins when the slide ends, not beside it. Without a login, an automatic one is
    // tried first and the topics follow from its callbacks.
    in(groupMain, engine::Prop::Y, groupMain->fields.getNumber("dy") - H, engine::easing::outQuad, [this] {
        topics.iconLoading->show();
        if (!isLoginfb()) {
            // Every outcome loads the topics, the player backing out of the login too, so the
            // loading icon never turns for ever.
            auto load = scope().wrap([this] { loadTopics("", false); });
            loginFacebook({.type = "auto",
                           .logout = load,
                           .login_device = [load](const std::string&, const std::string&) { load(); },
                           .ended = [load](const std::string&) { load(); },
                           .error = [load](const std::string&) { load(); }});
        } else {
            loadTopics("", false);
        }
    });
}

// Works in two steps: "will" stops what could still change the screen, the timers and the
// animations, and "did" ends the device-code login, the requests and the preview downloads.
void ActivityOverlay::hide(const std::string& phase) {
    if (phase == "will") {
        for (auto& [k, t] : timers_)
            if (t) t->cancel();
        for (auto& t : timerList_)
            if (t) t->cancel();
        timers_.clear(), timerList_.clear();
        rt().tweens().cancel(std::string(UI::kTag));
        shown_ = false;
        if (hooks_.stage) hooks_.stage("hide.will");
        if (parentScene()) parentScene()->hideOverlay();
    } else if (phase == "did") {
        // The login flow belongs to the runtime's client state, not to this overlay's scope, so it
        // would go on polling if it were not stopped here.
        Facebook::cancelLoginDevice();
        cancelNetwork();
        for (auto& d : downloads_)
            rt().service<engine::Network>().cancel(d);
        downloads_.clear();
    }
}

void ActivityOverlay::orientationChange(engine::Event&) {
    // The lists are built anew, empty, until the player refreshes.
    layout();
}

// The back key is turned into a release on the back button, so it does what the button's present
// name says: return to the topics or close the overlay. While a popup is shown the key is
// swallowed and the overlay stays as it is. There is no finger, hence no coordinates.
bool ActivityOverlay::backPressed(engine::Event&) {
    if (hooks_.popupShown && hooks_.popupShown()) return true;
    engine::Event e;
    e.name = "touch";
    e.phase = "ended";
    e.hasCoords = false;
    btnBack->touch(e);
    return true;
}

// ---- Helpers ----------------------------------------------------------------------------------

void ActivityOverlay::clearKeyboard() {
    rt().service<engine::TextInput>().setFocus(nullptr);
}

void ActivityOverlay::click() {
    if (hooks_.click) hooks_.click();
}

// Starts a timer that hide will cancel. Using a key again replaces the stored handle but does not
// cancel the earlier timer, so a caller that wants a single pending timer cancels the old one
// first, as loadTopics does.
void ActivityOverlay::after(double ms, std::function<void()> fn, const std::string& key) {
    auto t = rt().timers().performWithDelay(scope(), ms, std::move(fn));
    if (key.empty())
        timerList_.push_back(t);
    else
        timers_[key] = t;
}

// ---- Topics -----------------------------------------------------------------------------------

void ActivityOverlay::loadTopics(const std::string& mode, bool clear) {
    // Asks for up to ten topics and puts them where the answer's typeLoad says: "top" before the
    // present rows, "bottom" after them. With clear set, the old rows go first, but only once an
    // answer with data and a typeLoad is there, so a failed refresh keeps what the player was
    // reading.
    if (!topics.tableView) return;
    // An insert still waiting from an earlier load is dropped, so its rows do not land in the
    // middle of this one.
    if (auto it = timers_.find("delayInsertData"); it != timers_.end() && it->second) it->second->cancel();
    loadListTopic(mode, 10, scope().wrap([this, clear](const Answer& a) {
        topics.iconLoading->hide();
        auto list = topics.tableView;
        if (!list) return;
        double delay = 0;
        // A position above 0 means the content is still held down by a pull, for example at 70. It
        // slides back in 400 ms, and the insert waits the same 400 ms so the rows do not change
        // under the moving list.
        if (list->getContentPosition() > 0) {
            list->scrollToY(0, 400, [this] {
                if (auto p = pull_.lock()) p->setAction("drag");
            });
            delay = 400;
        }
        // A load without data ends here, after the icon has been hidden and the pulled list sent
        // back, so a failure leaves neither of them hanging.
        if (!a.data) return;
        auto data = a.data;
        auto typeLoad = a.typeLoad;
        // The closure holds the old list by shared pointer. Its address cannot be reused while the
        // timer waits, so comparing it with the current list is reliable.
        after(
            delay,
            [this, data, typeLoad, clear, list] {
                if (list != topics.tableView) return; // an orientation change rebuilt it
                if (typeLoad && clear) libUI::deleteAllRow(*list);
                // The key is tested before the lookup. A reply without it becomes a null value,
                // which the array check below turns away.
                const json& page = data->contains("list_topic") ? (*data)["list_topic"] : json();
                if (!page.is_array()) return;
                // Each row goes in at place 1 and pushes the others down, so the page is walked
                // backwards to keep its order: for 9, 8, 7 the inserts are 7, 8, 9 and the list
                // reads 9, 8, 7.
                if (typeLoad == "top") {
                    for (auto it = page.rbegin(); it != page.rend(); ++it)
                        addTopicRow(rowRecord(*it), 1);
                    list->contentGroup()->y = 0;
                } else if (typeLoad == "bottom") {
                    for (const auto& t : page)
                        addTopicRow(rowRecord(t));
                }
            },
            "delayInsertData");
    }));
}

// The row id is built from TopicId, so a record without one is refused. False also means the topic
// was in the list already.
bool ActivityOverlay::addTopicRow(const Record& record, std::optional<int> index) {
    return record.has("TopicId") && addUnique(topics.tableView.get(), topicRowId(record), record, index);
}

// Turns scroll events into loads. Reaching the "top" limit asks for the next page, to go below the
// present rows. The "bottom" limit is the pull to refresh, which needs the indicator to stand at
// "drop" first.
void ActivityOverlay::topicsListener(libUI::TableScrollEvent& e) {
    auto pull = pull_.lock();
    std::string limit = e.extra.getString("limit");
    if (e.extra.getBool("limitReached")) {
        if (limit == "top") {
            loadTopics("bottom", false);
        } else if (pull && pull->action == "drop") {
            // The action leaves "drop" before the load starts, so a repeated event at this limit
            // does not start another refresh.
            pull->setAction("update");
            loadTopics("", true);
        }
        return;
    }
    if (e.name != "touch") return;
    // Each touch starts again from "drag". Within one touch "drop" stays set once the limit has
    // been passed, even if the list is pushed back a little.
    if (e.phase == "began") {
        clearKeyboard();
        if (pull) pull->setAction("drag");
    } else if (e.phase == "moved" && limit == "bottom" && e.extra.getBool("isLimit")) {
        if (pull) pull->setAction("drop");
    } else if (e.phase == "ended" && limit == "bottom" && pull && pull->action == "drop") {
        // On release the list settles at 70 instead of 0. The indicator, at -260 in the content,
        // then stands at -190, 50 inside the list's top edge at -240, and can be read while the
        // load runs. The answer to loadTopics sends the list back.
        topics.tableView->scrollToY(kHold, 200, [this] {
            if (auto p = pull_.lock()) p->setAction("update");
            loadTopics("", true);
        });
    }
}

void ActivityOverlay::topicRowTouch(libUI::TableRowEvent& e) {
    if (e.phase != "ended" || !e.row || !topics.tableView) return;
    click();
    auto& list = *topics.tableView;
    int index = e.row->index;
    auto record = list.getParamsRow(index);
    // A row without a record ends the touch before the topics panel is hidden, so the player does
    // not land on an empty screen.
    if (!record) return;
    topics.group->isVisible = false;
    // Opening the topic counts as reading it. The record is a copy, so the change takes hold only
    // when setParamsRow writes it back.
    record->set("countNotRead", 0.0);
    list.setParamsRow(index, *record);
    list.setRowColor(index, engine::Color{0, 0, 0, 0}, engine::Color{0, 0, 0, 0});
    showComments(*record, index);
}

void ActivityOverlay::showTopics() {
    topics.groupTextbox->textbox->setText("");
    topics.group->isVisible = true;
    // The back button's name is the overlay's state: onButtonEvent and the back key choose by it
    // between leaving the comments and closing the overlay. It must change together with the
    // visible panel.
    btnBack->name = "back_topic";
}

// ---- Comments ---------------------------------------------------------------------------------

void ActivityOverlay::showComments(const Record& record, int index) {
    comments.groupTextbox->textbox->setText("");
    if (auto& list = comments.tableView) {
        libUI::deleteAllRow(*list);
        // The topic itself is row 1, so comments start at row 2. loadComments and the comment
        // counter rely on that place.
        list->insertRow({.index = 1, .rowColor = clearRowColor(), .params = record});
    }
    auto id = record.optNumber("TopicId");
    // A record without an id leaves TopicId empty, and sending a comment then does nothing.
    TopicId = id ? std::optional<long long>(static_cast<long long>(*id)) : std::nullopt;
    loadComments(TopicId, "");
    topicRowIndex = index;
    comments.group->isVisible = true;
    btnBack->name = "back_comment";
}

void ActivityOverlay::loadComments(std::optional<long long> topicId, const std::string& mode) {
    loadListComments(topicId, mode, std::nullopt, scope().wrap([this](const Answer& a) {
        // An answer without a typeLoad is dropped here, since the code below reads the value
        // without a further test.
        if (!a.data || !a.typeLoad) return;
        const json& page = a.data->contains("list_comments") ? (*a.data)["list_comments"] : json();
        if (!page.is_array()) return;
        // Both ways show the page in reverse. For a page 30, 20, 10, inserting each at place 2,
        // just under the topic, gives 10, 20, 30; walking backwards and adding at the end gives
        // the same order after the rows already there.
        if (*a.typeLoad == "top") {
            for (const auto& c : page)
                addCommentRow(rowRecord(c), 2);
        } else {
            for (auto it = page.rbegin(); it != page.rend(); ++it)
                addCommentRow(rowRecord(*it));
        }
    }));
}

bool ActivityOverlay::addCommentRow(const Record& record, std::optional<int> index) {
    return record.has("CommentId") &&
           addUnique(comments.tableView.get(), commentRowId(record), record, index);
}

void ActivityOverlay::commentsListener(libUI::TableScrollEvent& e) {
    if (e.extra.getBool("limitReached")) {
        if (e.extra.getString("limit") == "top") loadComments(TopicId, "top");
        return;
    }
    if (e.name == "touch" && e.phase == "began") clearKeyboard();
}

// ---- Buttons and likes ------------------------------------------------------------------------

void ActivityOverlay::wire(const libUI::ButtonPtr& button) {
    // The handler lives in the button, so the button outlives every call of it.
    button->onEvent = [this, b = button.get()](engine::Event& e) { return onButtonEvent(*b, e); };
}

// Serves both send buttons and the back button, chosen by name. A press only closes the keyboard;
// the work is done on release.
bool ActivityOverlay::onButtonEvent(libUI::UIButton& button, engine::Event& e) {
    if (e.phase == "began") clearKeyboard();
    if (e.phase != "ended") return true;
    std::string name = button.name;
    click();
    // Closes the strip so the same text is not sent twice while an answer is due. An empty text
    // skips the list lock and the icon, but the strip is still closed, so answered has to run in
    // that case too.
    auto sending = [](Panel& p, bool locks) {
        p.groupTextbox->btnSend->setEnabled(false);
        p.groupTextbox->textbox->setEnabled(false);
        if (locks) {
            p.tableView->setIsLocked(true);
            p.groupTextbox->iconLoading->show();
        }
    };
    // Undoes everything sending may have done, whether or not the list was locked. The list may
    // have been rebuilt or removed while the answer was on its way, hence the test.
    auto answered = [](Panel& p) {
        p.groupTextbox->btnSend->setEnabled(true);
        p.groupTextbox->textbox->setEnabled(true);
        if (p.tableView) p.tableView->setIsLocked(false);
        p.groupTextbox->iconLoading->hide();
    };
    if (name == "send_topic") {
        std::string text = activity::libFunction::trim(topics.groupTextbox->textbox->getText().value_or(""));
        sending(topics, !text.empty());
        insertTopic(text, scope().wrap([this, answered](const Answer& a) {
            answered(topics);
            // The text box is emptied only when the new topic has come back. After a failure, or
            // when the answer was a login, the text stays there for another try.
            if (a.data && a.data->contains("data")) {
                topics.groupTextbox->textbox->setText("");
                addTopicRow(rowRecord((*a.data)["data"]), 1);
            } else if (a.type == "login_success") {
                loadTopics("", true);
            }
        }));
    } else if (name == "send_comment") {
        std::string text =
            activity::libFunction::trim(comments.groupTextbox->textbox->getText().value_or(""));
        // This test must come before sending: returning after it would leave the strip closed with
        // no answer to open it.
        if (!TopicId) return true;
        sending(comments, !text.empty());
        insertComment(TopicId, text, scope().wrap([this, answered](const Answer& a) {
            answered(comments);
            auto& list = comments.tableView;
            if (!list) return;
            if (a.data && a.data->contains("data")) {
                comments.groupTextbox->textbox->setText("");
                addCommentRow(rowRecord((*a.data)["data"]));
                // The topic's own count is raised here without asking the service again, say from
                // 4 to 5. The back button later copies this row to the topic list.
                if (auto first = list->getParamsRow(1); first && first->has("countComment")) {
                    first->set("countComment", first->getNumber("countComment") + 1);
                    list->setParamsRow(1, *first, true);
                }
                // The first scroll takes 200 ms. The second, without animation, goes to the end as
                // it stands by then, and looks the list up anew because a rotation may have
                // replaced it.
                libUI::scrollBottom(*list, 200, [this] {
                    if (comments.tableView) libUI::scrollBottom(*comments.tableView, 0);
                });
            } else if (a.type == "login_success") {
                list->reloadData();
            }
        }));
    } else if (name == "back_comment") {
        // The topic goes back to the row that holds it now, found by its id.
        auto first = comments.tableView ? comments.tableView->getParamsRow(1) : std::nullopt;
        // This carries the likes and comment counts changed on the comments panel over to the
        // topic list. If the topic is no longer in that list, nothing is written.
        if (topicRowIndex && first && topics.tableView) {
            if (auto index = topics.tableView->getIndexAtId(topicRowId(*first)))
                topics.tableView->setParamsRow(*index, *first, true);
        }
        showTopics();
        comments.group->isVisible = false;
    } else if (name == "back_topic") {
        closeOverlay();
    }
    return true;
}

void ActivityOverlay::closeOverlay() {
    // The button is disabled at once, so a second press during the 20 ms wait or the slide does
    // not start another close.
    btnBack->setEnabled(false);
    after(20, [this] {
        auto& tw = rt().tweens();
        double H = rt().config().contentHeight;
        auto out = [&](const engine::ObjectPtr& o, engine::Prop p, double to, engine::Easing ease,
                       std::function<void()> done = {}) {
            engine::TweenOptions opt{.to = {{p, to}}, .time = kSlideMs, .easing = ease, .tag = UI::kTag};
            if (done) opt.onComplete = [done](engine::DisplayObject&) { done(); };
            tw.to(scope(), o, std::move(opt));
        };
        out(btnBack, engine::Prop::X, -150, engine::easing::outQuad);
        out(bg, engine::Prop::Alpha, 0, engine::easing::linear);
        // The scene manager is told to hide the overlay only when the frame has left the screen.
        // All three slides take the same 300 ms, so this one's end serves for them all.
        out(groupMain, engine::Prop::Y, groupMain->fields.getNumber("dy") - H, engine::easing::outQuad,
            [] { rt().scenes().hideOverlay(); });
    });
}

// Handles the like buttons inside rows. The button is closed until the service answers, and the
// counts change only then, by the state the service reports.
bool ActivityOverlay::onLikeEvent(libUI::UIButton& b, engine::Event& e) {
    if (e.phase != "ended") return true;
    auto button = std::static_pointer_cast<libUI::UIButton>(b.shared_from_this());
    auto* rowRaw = dynamic_cast<libUI::tv::RowView*>(button->parent());
    // A button whose row has been taken out of its list has no record to change, so the touch is
    // swallowed.
    if (!rowRaw || !rowRaw->parent()) return true;
    auto row = std::static_pointer_cast<libUI::tv::RowView>(rowRaw->shared_from_this());
    click();
    bool isComment = button->name == "like_comment" && button->fields.has("CommentId");
    bool isTopic = button->name == "like_topic" && button->fields.has("TopicId");
    if (!isComment && !isTopic) return true;
    // The topic also appears as row 1 of the comment list, so the button's name cannot tell which
    // list holds the row; the visible panel does.
    auto& list = comments.group->isVisible ? comments.tableView : topics.tableView;
    // The list may be rebuilt and the row removed before the answer comes. Weak pointers let the
    // reply notice this without keeping either alive.
    std::weak_ptr<libUI::tv::TableView> weakList = list;
    std::weak_ptr<libUI::tv::RowView> weakRow = row;
    std::weak_ptr<libUI::UIButton> weakButton = button;
    button->setEnabled(false);
    auto enable = [weakButton] {
        if (auto b = weakButton.lock()) b->setEnabled(true);
    };
    auto done = scope().wrap([this, weakList, weakRow, enable](const Outcome& o) {
        // This comes before the checks, so a button that still exists is opened again even when
        // its row is gone.
        enable();
        auto l = weakList.lock();
        auto r = weakRow.lock();
        if (!l || !r || !r->parent()) return;
        if (o.type == "login_success") {
            loadTopics("", true);
            return;
        }
        // The index is read when the answer arrives, not at the tap, as rows added above in the
        // meantime move this one down.
        auto record = l->getParamsRow(r->index);
        if (!record) return;
        // A "like" takes 5 to 6 and sets isLike, and a "dislike" takes 6 back to 5 and clears it.
        // Another state leaves the numbers alone, and the row is written back unchanged.
        if (o.state == "like") {
            record->set("countLikes", record->getNumber("countLikes") + 1);
            record->set("isLike", 1.0);
        } else if (o.state == "dislike") {
            record->set("countLikes", record->getNumber("countLikes") - 1);
            record->set("isLike", 0.0);
        }
        l->setParamsRow(r->index, *record, true);
    });
    auto fail = scope().wrap([enable](const std::optional<std::string>&) { enable(); });
    if (isComment)
        likeComment(static_cast<long long>(button->fields.getNumber("CommentId")), done, fail);
    else
        likeTopic(static_cast<long long>(button->fields.getNumber("TopicId")), done, fail);
    return true;
}

// The factory keeps its own copy of the hooks and hands one to each overlay it makes, so whatever
// the hooks capture must stay valid as long as the scene is registered.
void registerActivityOverlay(OverlayHooks hooks) {
    rt().scenes().registerScene("activity.activity",
                                [hooks] { return std::make_unique<ActivityOverlay>(hooks); });
}

} // namespace libActivity
