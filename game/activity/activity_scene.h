/*
 * Declares a scene that holds two panels of one shape, topics and comments, and remembers which
 * topic and row the comments belong to. The engine reaches it through the overridden create, show,
 * hide, back and orientation calls, while the public loaders, row builders and button handlers can
 * also be called directly. Both panels share one row context, one set of hooks and the timer and
 * download handles kept in the private part.
 */
#pragma once
// The feed overlay's scene, open for the tests that walk through it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activity/activity.h"

namespace libActivity {

class ActivityOverlay : public engine::Scene {
  public:
    explicit ActivityOverlay(OverlayHooks hooks) : hooks_(std::move(hooks)) {}

    struct Panel {
        std::shared_ptr<engine::Group> group, listView;
        libBmf::TextPtr title;
        std::shared_ptr<libUI::tv::TableView> tableView;
        activity::UI::SendBarPtr groupTextbox;
        activity::UI::IconLoadingPtr iconLoading; // the topics panel's only
    };
    Panel topics, comments;
    // Empty means no topic is chosen; loadComments accepts the same empty value, and the feed's
    // loadListComments sends nothing for it.
    std::optional<long long> TopicId;
    std::optional<int> topicRowIndex;
    libUI::ButtonPtr btnBack;
    std::shared_ptr<engine::Rect> bg;
    std::shared_ptr<engine::Group> groupMain;
    RowContext ctx;

    // The scene holds the indicator weakly, so this returns null once its owner has dropped it;
    // test the result before use.
    PullIndicatorPtr pullIndicator() const { return pull_.lock(); }
    // Returns a reference into ctx, valid while the scene lives.
    const std::string& language() const { return ctx.language; }

    void create(const engine::Record& params) override;
    void show(const std::string& phase, const engine::Record& params) override;
    void hide(const std::string& phase) override;
    bool backPressed(engine::Event& e) override;
    void orientationChange(engine::Event& e) override;

    void loadTopics(const std::string& mode, bool clear);
    void loadComments(std::optional<long long> topicId, const std::string& mode);
    bool addTopicRow(const engine::Record& record, std::optional<int> index = {});
    bool addCommentRow(const engine::Record& record, std::optional<int> index = {});
    bool onButtonEvent(libUI::UIButton& button, engine::Event& e);
    bool onLikeEvent(libUI::UIButton& button, engine::Event& e);
    void showTopics();
    void showComments(const engine::Record& record, int index);
    // A row of the topics list released after a press opens that topic.
    void topicRowTouch(libUI::TableRowEvent& e);

  private:
    void layout();
    void topicsListener(libUI::TableScrollEvent& e);
    void commentsListener(libUI::TableScrollEvent& e);
    void clearKeyboard();
    void click();
    void closeOverlay();
    void wire(const libUI::ButtonPtr& button);
    void after(double ms, std::function<void()> fn, const std::string& key = "");

    OverlayHooks hooks_;
    std::weak_ptr<PullIndicator> pull_;
    std::map<std::string, engine::TimerPtr> timers_;
    std::vector<engine::TimerPtr> timerList_;
    std::vector<engine::RequestHandle> downloads_;
    bool shown_ = false;
};

} // namespace libActivity
