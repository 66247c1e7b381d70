#pragma once
// The activity feed's utility table: the common request, form, URL, file and table helpers under
// the names the feed uses (one implementation each, the common one), the link finder that makes web
// links in a bitmap text touchable and colourable, and the avatar cache that downloads players'
// pictures into the temporary folder for one run.
//
// Loading it (load(), which the feed client's init calls) deletes the avatars the previous run
// cached: only names of the form "<digits>_<digits>_activity.png" listed in "avatar_activity.txt".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/text.h"
#include "libraries/libFile/libFile.h"
#include "libraries/libFunction/network.h"
#include "libraries/libFunction/objects.h"
#include "libraries/libFunction/timers.h"
#include "libraries/libString/libString.h"
#include "libraries/libTable/libTable.h"

namespace activity::libFunction {

// Requests, downloads and the connection probe: the common ones.
using ::libFunction::isNetworkConnection;
using ::libFunction::networkCancel;
using ::libFunction::networkDownload;
using ::libFunction::NetworkEvent;
using ::libFunction::networkRequest;
// The form body, URLs and texts.
using ::libString::createQueryString;
using ::libString::encodePost;
using ::libString::encodeUrl;
using ::libString::getQueryString;
using ::libString::split;
using ::libString::splitBySub;
using ::libString::splitUrl;
using ::libString::trim;
// Files and tables.
using ::libFile::fileIsExist;
using ::libFile::saveTableToFile;
using ::libTable::checkExistElement;
// Display and timers.
using ::libFunction::getScale;
using ::libFunction::removeObject;
using ::libFunction::removeTimer;
using ::libFunction::removeTransition;

// The decoded file; an empty record when it cannot be opened (a missing file included); nothing
// when it is no JSON.
std::optional<nlohmann::json> getTableFromFile(const std::string& name,
                                               engine::Folder folder = engine::Folder::Documents);
// A copy of a record; nothing for anything else.
std::optional<nlohmann::json> copyTable(const nlohmann::json& table);
// One new list with the values of each table appended in turn.
nlohmann::json mergeTable(const std::vector<nlohmann::json>& tables);

// ---- The link finder ----

// The link pattern: leftmost match, and there the shortest prefix.
extern const char* const kLinkPattern;

class LinkGroup : public engine::Group {
  public:
    std::string value;                  // the link's text
    std::vector<libBmf::Letter> letter; // the text's letters that belong to the link, in order
    bool isFocus = false;
    bool isBound = false;
    // Colours each letter whose character is the link's character at the same place.
    void setFillColor(double r, double g, double b, double a = 1);
    void clearFocus();
    // The listener gets every touch that began on the link, with "url" = value in its extra
    // fields; a release outside the link comes as "cancelled". The link swallows them all.
    void setTouch(std::function<void(engine::Event&)> listener);

  private:
    friend std::vector<std::shared_ptr<LinkGroup>> getGroupLink(const libBmf::TextPtr&,
                                                                const std::optional<std::string>&);
    std::vector<std::string> characters_; // the link's character for each letter
    std::function<void(engine::Event&)> listener_;
    int focusId_ = 0;
    bool touchHooked_ = false;
};
using LinkGroupPtr = std::shared_ptr<LinkGroup>;

// A group per link of the text (the text's own unless given), inserted into the text's parent, in
// text order. Characters without a letter (a line break, the space where a line wraps) are skipped,
// so a link after a wrap sits on its own letters.
std::vector<LinkGroupPtr> getGroupLink(const libBmf::TextPtr& text,
                                       const std::optional<std::string>& searched = {});

// ---- The avatar cache ----

inline constexpr const char* kNoAvatar = "activity/images/no_avatar.png";
inline constexpr const char* kAvatarList = "avatar_activity.txt";

// Where a row shows a player's picture: a group of a fixed size holding one picture.
class AvatarView : public engine::Group {
  public:
    AvatarView(double w, double h) : w_(w), h_(h) {}
    // A file of that name in the folder, or failing that a resource picture: true when shown.
    bool fillImg(const std::string& source, engine::Folder folder);
    double width() const override { return w_; }
    double height() const override { return h_; }

  private:
    double w_, h_;
};
using AvatarViewPtr = std::shared_ptr<AvatarView>;

struct AvatarWork {
    engine::TimerPtr timer;          // the poll timer, when another row is downloading the picture
    engine::RequestHandle requestId; // the download, when this row started it
};
// Shows the player's picture (the placeholder until it is there, and for good without a usable id).
// onDone runs once the picture is shown or given up, not at all without a social id.
AvatarWork addAvatar(const AvatarViewPtr& view, const std::string& socialId,
                     const std::optional<long long>& userId, std::function<void()> onDone = {});
// Downloads the player's picture as fileName (default: the id + ".png") into the temporary folder;
// onDone gets the finished download 5 ms after it ended.
engine::RequestHandle downloadAvatar(const std::string& socialId, std::string fileName = "",
                                     std::function<void(const NetworkEvent&)> onDone = {});
void removeAvatarDownloaded();
// The downloaded names of this run, in the order they finished, and those under way.
const std::vector<std::string>& List_Avatar_Downloaded();
std::vector<std::string> List_Avatar_Downloading();
// The cache's file name for a player, or nothing when either id is unusable as part of a name.
std::optional<std::string> avatarFileName(const std::string& socialId,
                                          const std::optional<long long>& userId);
// True when the bytes are a PNG or JPEG of at most 4096 x 4096 pixels.
bool isSafePicture(const std::vector<std::uint8_t>& bytes);

// Runs the load-time clean-up once per runtime.
void load();

} // namespace activity::libFunction
