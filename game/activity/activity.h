#pragma once
// The activity feed's overlay "activity.activity": a dimmed page with one framed panel, either the
// topics (newest first, pull down to refresh, older ones at the end) or an opened topic and its
// comments, each with a send bar; and how its rows are drawn (activity_rows.cpp).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "activity/UI.h"
#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"

namespace libActivity {

// What the overlay takes from the game above it: the player's language and the click sound.
struct OverlayHooks {
    std::function<std::string()> language;
    std::function<void()> click;
    std::function<bool()> popupShown; // the back key does nothing under a pop-up
    // "show.will", "show.did", "hide.will": the game's shared scene flags follow the overlay.
    std::function<void(const std::string&)> stage;
};

// Registers the feed overlay "activity.activity" with the scene manager.
void registerActivityOverlay(OverlayHooks hooks = {});

// The overlay's texts in "en" or "vi" (any other language reads "en"); "" for an unknown key.
std::string overlayText(const std::string& language, const std::string& key);

// A record of the feed as a row keeps it.
engine::Record rowRecord(const nlohmann::json& record);

// The text that a pull of the topics list shows, and the one action it stands for.
class PullIndicator : public engine::Group {
  public:
    std::string action = "drag";
    libBmf::TextPtr label;
    std::map<std::string, std::string> texts; // by action
    void setAction(const std::string& next);
};
using PullIndicatorPtr = std::shared_ptr<PullIndicator>;

// A pull indicator in the language's three texts, at (x, y) in the parent, showing "drag".
PullIndicatorPtr newPullIndicator(const engine::GroupPtr& parent, double x, double y,
                                  const std::string& language);

// What the row builders need of the overlay.
struct RowContext {
    std::string language = "en";
    std::string orientation = "landscape";
    std::function<bool(libUI::UIButton&, engine::Event&)> onLikeEvent;
    std::vector<engine::RequestHandle>* downloads = nullptr; // the previews' downloads
    engine::SheetPtr likeSheet, dislikeSheet;
    // Where a link is opened (the device's browser unless a test listens).
    std::function<void(const std::string&)> openLink;
    std::weak_ptr<PullIndicator>* pullIndicator = nullptr;
};

// Builds a row of the topics list, and a row of the comments list (row 1 is the opened topic).
void renderTopicRow(libUI::tv::RowRenderEvent& e, RowContext& ctx);
void renderCommentRow(libUI::tv::RowRenderEvent& e, RowContext& ctx);

struct PreviewSize {
    double width = 0, height = 0;
};
// The preview of one link with its top-left corner at (x, y) in the row; nothing when the link gets
// none (not a picture or a video).
std::optional<PreviewSize> buildLinkPreview(libUI::tv::TableView& list, libUI::tv::RowView& row,
                                            const std::string& link, double x, double y, RowContext& ctx);

// The cache file of a preview's picture: a hex digest of its whole address, in the temporary folder.
std::string previewFileName(const std::string& address);

} // namespace libActivity
