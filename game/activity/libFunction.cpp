/*
 * Supports the feed's screens with JSON table helpers, touchable links inside texts and avatar
 * pictures kept in the temporary folder. For links, the text is cut into runs of link characters,
 * the pattern is searched in each run with a dot, and every accepted match gets a group of
 * invisible touch rectangles over its letters. For avatars, a view first shows a placeholder, then
 * the stored file, a new download, or the result of a download another row has started. The cache
 * service holds the names fetched and under way, which all rows share. load empties the stored
 * avatars once per run, on the frame after it is called.
 */
#include "activity/libFunction.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <nlohmann/json.hpp>

#include "activity/libUtf8.h"
#include "engine/core/json.h"
#include "engine/files/files.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "libraries/utf8/utf8.h"

namespace activity::libFunction {

using nlohmann::json;

// A lazy prefix, a name, a dot and an ending, then an optional port, slash and tail. linkCharacter
// must accept every character allowed here, or linkCandidates would split a link in the middle.
const char* const kLinkPattern =
    "[A-Za-z0-9_.~!*:@&+$/?%#-]*?[A-Za-z0-9][A-Za-z0-9-]*\\.[A-Za-z0-9]+:?[0-9]*/?"
    "[A-Za-z0-9_.~!*:@&+$/?%#=-]*";

namespace {

struct Cache : engine::Service {
    explicit Cache(engine::Runtime&) {}
    // Set by load, so that a later call does not delete avatars fetched in this run.
    bool loaded = false;
    // Mirrors the list file, which is rewritten whole after each accepted download.
    std::vector<std::string> downloaded;
    // Names under way, with the download that fetches each: a cancelled one frees its name.
    std::vector<std::pair<std::string, engine::RequestHandle>> downloading;
    engine::Scope scope;

    void dropCancelled() {
        std::erase_if(downloading, [](const auto& d) {
            return d.second.state() == engine::RequestHandle::State::Cancelled;
        });
    }
    bool isDownloading(const std::string& name) {
        dropCancelled();
        return std::any_of(downloading.begin(), downloading.end(),
                           [&](const auto& d) { return d.first == name; });
    }
};

Cache& cache() {
    return rt().service<Cache>();
}

engine::Files& files() {
    return rt().service<engine::Files>();
}

// Ids go into a web path and a file name, so only 1 to 32 plain digits pass.
bool digits(const std::string& s) {
    return !s.empty() && s.size() <= 32 && s.find_first_not_of("0123456789") == std::string::npos;
}

// "<digits>_<digits>_activity.png", the only names the clean-up deletes.
bool isAvatarName(const std::string& name) {
    const std::string tail = "_activity.png";
    if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    std::string ids = name.substr(0, name.size() - tail.size());
    // Cut at the first underscore: "12_34" gives "12" and "34", while "12_3_4" fails because "3_4"
    // is not all digits.
    auto cut = ids.find('_');
    return cut != std::string::npos && digits(ids.substr(0, cut)) && digits(ids.substr(cut + 1));
}

// The graph service's own scheme and host: the picture carries no secret.
std::string pictureUrl(const std::string& socialId) {
    std::string base = rt().service<engine::Settings>().get(setting::GraphUrl);
    // An empty address means that the graph service is not set.
    if (base.empty()) return "";
    if (base.back() != '/') base += '/';
    return base + socialId + "/picture?width=150&height=150";
}

// Reads up to four bytes, highest first: 0x01 0x2C gives 300. There is no range check, so callers
// make sure that at + bytes lies within the data.
std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | b[at + i];
    return v;
}

// Whether a character can stand in a link (every multi-byte one can: it searches as "?").
bool linkCharacter(std::string_view c) {
    if (c.size() > 1) return true;
    // isalnum is undefined for negative values, which a plain char may hold.
    unsigned char ch = static_cast<unsigned char>(c[0]);
    return std::isalnum(ch) ||
           std::string_view("_.~!*:@&+$/?%#=-").find(static_cast<char>(ch)) != std::string_view::npos;
}

// The link pattern's candidates, searched run by run: no candidate crosses a character that cannot
// stand in a link, so only the runs that hold a dot need the search at all, and a long post costs
// what its few link-like words cost.
std::vector<libUtf8::Match> linkCandidates(const std::vector<std::string_view>& chars) {
    std::vector<libUtf8::Match> out;
    for (std::size_t i = 0; i < chars.size();) {
        if (!linkCharacter(chars[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        std::string run;
        bool dot = false;
        for (; j < chars.size() && linkCharacter(chars[j]); ++j) {
            run += chars[j];
            dot = dot || chars[j] == ".";
        }
        for (std::size_t from = 1; dot;) {
            // Positions count characters from 1 and the end is inclusive, so the next search
            // starts at end + 1.
            auto m = libUtf8::find(run, kLinkPattern, from);
            if (!m) break;
            from = m->end + 1;
            // Moved from the run to the whole text: with i = 4, a match at 1 to 6 becomes 5 to 10.
            // from is taken before this because it counts within the run.
            m->start += i, m->end += i;
            out.push_back(std::move(*m));
        }
        i = j;
    }
    return out;
}

} // namespace

// A missing file gives an empty object, not nothing, so callers can tell it from a file that did
// not yield a table.
std::optional<json> getTableFromFile(const std::string& name, engine::Folder folder) {
    if (!files().exists(name, folder)) return json::object();
    return ::libFile::getTableFromFile(name, folder);
}

std::optional<json> copyTable(const json& table) {
    if (!table.is_object() && !table.is_array()) return std::nullopt;
    return table;
}

// Only values are kept: {"a":1} and [2] give [1,2]. Entries that are not tables are skipped.
json mergeTable(const std::vector<json>& tables) {
    json out = json::array();
    for (const auto& t : tables)
        if (t.is_array() || t.is_object())
            for (const auto& v : t)
                out.push_back(v);
    return out;
}

// ---- Links ----

void LinkGroup::setFillColor(double r, double g, double b, double a) {
    // letter and characters_ are filled in pairs by getGroupLink and must stay equally long. A
    // letter that is gone or now shows another character is left alone.
    for (size_t k = 0; k < letter.size(); ++k)
        if (letter[k].object && letter[k].object->isLive() && letter[k].character == characters_[k])
            letter[k].object->setFillColor(r, g, b, a);
}

void LinkGroup::clearFocus() {
    if (isFocus) rt().input().setFocus(nullptr, focusId_);
    isFocus = false;
}

// The touch handler is added once and reads listener_ at each event, so a second call just swaps
// the listener.
void LinkGroup::setTouch(std::function<void(engine::Event&)> listener) {
    listener_ = std::move(listener);
    if (touchHooked_) return;
    touchHooked_ = true;
    addEventListener("touch", [this](engine::Event& e) {
        e.extra.set("url", value);
        if (e.phase == "began") {
            focusId_ = e.id;
            // With the focus set, later events of this touch still arrive when the finger has left
            // the link, which the bounds check below relies on.
            rt().input().setFocus(std::static_pointer_cast<DisplayObject>(shared_from_this()), e.id);
            isFocus = true;
            if (listener_) listener_(e);
        } else if (isFocus) {
            auto b = contentBounds();
            bool inside = e.x >= b.xMin && e.x <= b.xMax && e.y >= b.yMin && e.y <= b.yMax;
            if (e.phase == "moved") {
                isBound = inside;
            } else {
                // Lifting the finger outside the link is turned into a cancel, so the listener
                // does not take it for a tap.
                if (e.hasCoords && !inside) e.phase = "cancelled";
                // The focus is released before the listener runs, as the listener may remove this
                // group.
                clearFocus();
            }
            if (listener_) listener_(e);
        }
        return true;
    });
}

// Makes one group per link and inserts it beside the text, so the text needs a parent. A given
// searched string replaces the text's own for the search, but its character positions are still
// used to look up the text's letters.
std::vector<LinkGroupPtr> getGroupLink(const libBmf::TextPtr& text,
                                       const std::optional<std::string>& searched) {
    std::vector<LinkGroupPtr> out;
    if (!text || !text->isLive() || !text->parent()) return out;
    const std::string s = searched.value_or(text->text());
    // These are views into s, which must stay unchanged while they are used. Invalid bytes are
    // left out and take no position.
    std::vector<std::string_view> chars;
    utf8::forEach(s, [&](const utf8::Char& c) {
        if (c.valid()) chars.push_back(c.in(s));
    });
    // Each line's place on the screen is worked out once: a text's origin depends on all its letters,
    // so asking every letter for its own would cost the whole text per letter.
    std::optional<engine::Transform> textOnScreen;
    std::map<const engine::DisplayObject*, std::pair<engine::Transform, double>> lines;
    for (const auto& m : linkCandidates(chars)) {
        if (!textOnScreen) textOnScreen = text->contentTransform();
        // The pattern also matches plain dotted words such as "end.Next", so a match counts only
        // if it holds "http", or "www" with at least one character after it.
        auto www = m.text.find("www");
        bool link =
            m.text.find("http") != std::string::npos || (www != std::string::npos && www + 3 < m.text.size());
        if (!link) continue;
        auto g = std::make_shared<LinkGroup>();
        g->value = m.text;
        // Inserted before its transform is asked for, since the place on the screen depends on the
        // parent.
        text->parent()->insert(g);
        double base = text->info().base;
        const engine::Transform toGroup = g->contentTransform().inverse();
        for (std::size_t p = m.start; p <= m.end; ++p) {
            int index = text->letterOfChar(p - 1);
            if (index < 0 || index >= static_cast<int>(text->letter().size())) continue; // no letter: skipped
            const libBmf::Letter& l = text->letter()[static_cast<size_t>(index)];
            g->letter.push_back(l);
            g->characters_.push_back(std::string(chars[p - 1]));
            const engine::DisplayObject* line = l.object->parent();
            auto known = lines.find(line);
            if (known == lines.end()) {
                engine::Transform lt;
                // A line directly inside the text reuses the text's transform; a deeper one works
                // out its own.
                if (line)
                    lt = line->parent() == text.get() ? *textOnScreen * line->localTransform()
                                                      : line->contentTransform();
                known = lines.emplace(line, std::pair{lt, line ? lt.map(line->localBounds()).height() : 0.0})
                            .first;
            }
            engine::Transform onScreen = known->second.first * l.object->localTransform();
            auto at = (toGroup * onScreen).apply(0, 0);
            auto bounds = onScreen.map(l.object->localBounds());
            double lineHeight = line ? known->second.second : bounds.height();
            // Made larger than the letter so that small or narrow letters are easy to hit: width
            // 8, base 20 and line height 24 give 28 by 29.
            auto hit = std::make_shared<engine::Rect>(bounds.width() + base, lineHeight + 5);
            // Invisible, yet still touched because of isHitTestable.
            hit->alpha = 0;
            hit->isHitTestable = true;
            hit->x = at.x, hit->y = at.y;
            g->insert(hit);
        }
        out.push_back(g);
    }
    return out;
}

// ---- Avatars ----

bool AvatarView::fillImg(const std::string& source, engine::Folder folder) {
    if (!isLive() || source.empty()) return false;
    std::string path;
    if (files().exists(source, folder)) {
        path = files().pathFor(source, folder).value_or("");
    } else if (engine::isSafeRelativeName(source)) {
        path = source; // a resource picture
    }
    // Checked before the old pictures are removed, so a source that cannot be found leaves the
    // view as it was.
    if (path.empty()) return false;
    while (numChildren())
        at(0)->removeSelf();
    insert(std::make_shared<engine::Image>(path, w_, h_));
    return true;
}

// Reads only the header, before anything decodes the picture: it must be PNG or JPEG with sides of
// 1 to 4096, so a small file cannot unpack into a huge image.
bool isSafePicture(const std::vector<std::uint8_t>& b) {
    constexpr std::uint32_t kMax = 4096;
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is read from fixed places, so 24 bytes are needed and the header chunk must come
    // first.
    if (b.size() >= 24 && std::equal(std::begin(png), std::end(png), b.begin()) &&
        bigEndian(b, 12, 4) == 0x49484452) {
        std::uint32_t w = bigEndian(b, 16, 4), h = bigEndian(b, 20, 4);
        return w > 0 && h > 0 && w <= kMax && h <= kMax;
    }
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    // Walks a JPEG from segment to segment until a frame header gives the size. The bound keeps
    // the reads up to at + 8 inside the data.
    for (size_t at = 2; at + 9 < b.size();) {
        if (b[at] != 0xFF) return false;
        std::uint8_t marker = b[at + 1];
        std::uint32_t length = bigEndian(b, at + 2, 2);
        // C4, C8 and CC lie in the same range but are not frame headers.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // JPEG stores the height before the width.
            std::uint32_t h = bigEndian(b, at + 5, 2), w = bigEndian(b, at + 7, 2);
            return w > 0 && h > 0 && w <= kMax && h <= kMax;
        }
        // The length includes its own two bytes, so less than 2 is malformed. The marker adds two
        // more: a segment at 2 with length 16 leads to 20.
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

// "12" and 34 give "12_34_activity.png", the form isAvatarName accepts, so the clean-up can find
// the file again.
std::optional<std::string> avatarFileName(const std::string& socialId,
                                          const std::optional<long long>& userId) {
    if (!digits(socialId) || !userId || *userId <= 0) return std::nullopt;
    return socialId + "_" + std::to_string(*userId) + "_activity.png";
}

engine::RequestHandle downloadAvatar(const std::string& socialId, std::string fileName,
                                     std::function<void(const NetworkEvent&)> onDone) {
    auto& c = cache();
    if (fileName.empty()) fileName = socialId + ".png";
    // A refused id or name returns an empty handle, and onDone is not called.
    if (!digits(socialId) || !engine::isPlainFileName(fileName)) return {};
    // An old file under this name would otherwise be taken for the new picture by rows that only
    // check whether it exists.
    files().remove(fileName, engine::Folder::Temporary);
    ::libFunction::DownloadRequest params{.timeout = 5};
    auto handle = ::libFunction::networkDownload(
        pictureUrl(socialId), "GET",
        [fileName, onDone](const NetworkEvent& e) {
            auto& c = cache();
            if (e.isError || e.raw.phase != "ended" || e.raw.fileName.empty()) return; // stays listed
            auto bytes = files().readBytes(fileName, engine::Folder::Temporary);
            if (!bytes || !isSafePicture(*bytes)) {
                // Not a picture we may decode: gone, so that no later row shows it.
                files().remove(fileName, engine::Folder::Temporary);
                return;
            }
            c.downloaded.push_back(fileName);
            saveTableToFile(json(c.downloaded), kAvatarList, engine::Folder::Temporary);
            std::erase_if(c.downloading, [&](const auto& d) { return d.first == fileName; });
            if (!onDone) return;
            NetworkEvent done = e;
            done.raw.fileName = fileName;
            // onDone runs from a timer of the cache, after this network callback has returned,
            // with its own copy of the event.
            rt().timers().performWithDelay(c.scope, 5, [onDone, done] { onDone(done); });
        },
        params, fileName, engine::Folder::Temporary, false, true);
    c.downloading.emplace_back(fileName, handle);
    return handle;
}

AvatarWork addAvatar(const AvatarViewPtr& view, const std::string& socialId,
                     const std::optional<long long>& userId, std::function<void()> onDone) {
    AvatarWork work;
    if (!view || !view->isLive()) return work;
    auto name = avatarFileName(socialId, userId);
    // Shown first, so a reused view does not keep the previous player's picture while the new one
    // is fetched.
    view->fillImg(kNoAvatar, engine::Folder::Resource);
    if (socialId.empty() || !name) return work;
    if (files().exists(*name, engine::Folder::Temporary)) {
        view->fillImg(*name, engine::Folder::Temporary);
        // Runs inside this call, before the caller has the returned work.
        if (onDone) onDone();
        return work;
    }
    // Held weakly, so a slow download does not keep a removed row alive.
    std::weak_ptr<AvatarView> weak = view;
    if (!cache().isDownloading(*name)) {
        work.requestId = downloadAvatar(socialId, *name, [weak, name, onDone](const NetworkEvent&) {
            if (auto v = weak.lock(); v && v->isLive()) v->fillImg(*name, engine::Folder::Temporary);
            if (onDone) onDone();
        });
        return work;
    }
    // Another row is fetching it: look for the file once a second, five times at most.
    std::string file = *name;
    // The callback needs the timer that is created with it, so the handle is filled in afterwards.
    // It is weak, or timer and callback would keep each other alive.
    auto self = std::make_shared<std::weak_ptr<engine::Timer>>();
    work.timer = rt().timers().performWithDelay(
        view->scope(), 1000,
        [weak, file, onDone, self](engine::TimerEvent& e) {
            auto v = weak.lock();
            bool there = files().exists(file, engine::Folder::Temporary);
            // Goes on waiting only while the view lives, the file is absent and fewer than five
            // looks were made. After the fifth the placeholder stays, but onDone still runs.
            if (v && v->isLive() && !there && e.count < 5) return;
            if (there && v) v->fillImg(file, engine::Folder::Temporary);
            if (auto t = self->lock()) t->cancel();
            if (onDone) onDone();
        },
        5);
    *self = work.timer;
    return work;
}

// Works from the list file, which survives from the run before. Each name must have the avatar
// form, so a damaged list cannot delete other files.
void removeAvatarDownloaded() {
    auto& c = cache();
    auto list = getTableFromFile(kAvatarList, engine::Folder::Temporary);
    if (list && list->is_array())
        for (const auto& name : *list)
            if (name.is_string() && isAvatarName(name.get<std::string>()))
                files().remove(name.get<std::string>(), engine::Folder::Temporary);
    c.downloaded.clear();
    // The list is written only if it is not already an empty array, which spares a needless write
    // at start-up.
    if (!list || *list != json::array())
        saveTableToFile(json::array(), kAvatarList, engine::Folder::Temporary);
}

// A reference to the live list: later downloads and the clean-up change it under the caller.
const std::vector<std::string>& List_Avatar_Downloaded() {
    return cache().downloaded;
}

std::vector<std::string> List_Avatar_Downloading() {
    auto& c = cache();
    c.dropCancelled();
    std::vector<std::string> out;
    for (const auto& d : c.downloading)
        out.push_back(d.first);
    return out;
}

void load() {
    auto& c = cache();
    if (c.loaded) return;
    c.loaded = true;
    // On the next frame, so that deleting files and rewriting the list stay off the start-up's path.
    rt().timers().performWithDelay(c.scope, 0, [] { removeAvatarDownloaded(); });
}

} // namespace activity::libFunction
