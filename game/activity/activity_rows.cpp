// How the feed overlay draws its rows: avatar, name, text with touchable links, a preview under the
// text for each picture or video link, the date, the like button and counts, the unread badge and
// the separator. A row is built again from its record at every redraw.
#include <cstdint>
#include <ctime>
#include <regex>

#include "activity/activity.h"
#include "activity/libActivity.h"
#include "activity/libFunction.h"
#include "engine/files/files.h"
#include "engine/network/network.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"

namespace libActivity {
using engine::Record;
namespace lf = activity::libFunction;
using libUI::tv::RowView;
using libUI::tv::TableView;

namespace {
constexpr double kLeft = 25, kAvatar = 100, kGap = 15, kUnit = 35;
const engine::Color kLink{70 / 255.0, 160 / 255.0, 1, 1}, kDate{150 / 255.0, 150 / 255.0, 150 / 255.0, 1},
    kCount{0, 152 / 255.0, 223 / 255.0, 1}, kLine{180 / 255.0, 180 / 255.0, 180 / 255.0, 1};

libBmf::TextPtr text(RowView& row, const std::string& value, const libBmf::FontRef& font, double size,
                     double base, double space, std::optional<double> width = {},
                     std::optional<double> lineHeight = {}) {
    auto t = libBmf::newText({.text = value,
                              .font = font,
                              .fontSize = size,
                              .align = "left",
                              .width = width,
                              .lineHeight = lineHeight,
                              .base = base,
                              .space = space});
    if (!t) return t;
    auto sc = lf::getScale();
    t->anchorX = 0;
    t->setScale(sc.dxScale, sc.dyScale);
    row.insert(t);
    return t;
}

// The next piece of a text from a byte offset: about 120 bytes (two lines or so), ended after a space or a
// line break (or at the text's end), so no word is split between two pieces.
std::string pieceOf(const std::string& text, size_t from) {
    size_t end = from + 120;
    if (end >= text.size()) return text.substr(from);
    size_t cut = text.find_first_of(" \n", end);
    return text.substr(from, cut == std::string::npos ? std::string::npos : cut + 1 - from);
}

// Left edge at x, centred on y.
void placeLeft(const libBmf::TextPtr& t, double x, double y) {
    if (!t) return;
    t->anchorX = 0, t->anchorY = 0.5;
    t->setPosition(x, y);
}

std::string dateText(double seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d/%m/%Y, %H:%M:%S", &local);
    return buf;
}

std::string setting(const char* key) {
    return rt().service<engine::Settings>().get(key);
}

bool hostHas(const std::string& host, const std::string& domain) {
    return !domain.empty() && host.find(domain) != std::string::npos;
}

// A video id is a short run of letters, digits, "_" and "-" (anything else could reach a path).
bool plainVideoId(const std::string& id) {
    static const std::regex kId("[A-Za-z0-9_-]{1,64}");
    return std::regex_match(id, kId);
}

std::string hostOfUrl(const std::string& url) {
    auto p = lf::splitUrl(url);
    return p ? p->host : "";
}

// Previews connect only to public addresses; the configured hosts may lie inside this network.
std::vector<std::string> trustedHosts() {
    std::vector<std::string> out;
    for (const char* k : {setting::ServerUrl, setting::GraphUrl, setting::VideoThumbUrl})
        if (auto h = hostOfUrl(setting(k)); !h.empty()) out.push_back(h);
    return out;
}

bool literalInternal(const std::string& host) {
    std::string h = host;
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    if (!engine::isInternalAddress(h)) return false;
    for (const auto& t : trustedHosts())
        if (t == host) return false;
    return true;
}

// The measured picture fills the box's width, its proportions kept.
// The picture goes under the touch rectangle, which turns clear but keeps taking the touches.
void showPicture(engine::Container& box, engine::Rect& picture, const std::string& name, double w) {
    auto& files = rt().service<engine::Files>();
    auto bytes = files.readBytes(name, engine::Folder::Temporary);
    if (!bytes || !lf::isSafePicture(*bytes)) {
        files.remove(name, engine::Folder::Temporary); // no later row reuses it
        return;
    }
    auto path = files.pathFor(name, engine::Folder::Temporary).value_or("");
    auto size = engine::imageFileSize(rt().host(), path);
    if (!size || size->width <= 0) return;
    auto sc = lf::getScale();
    double mw = size->width * sc.dxScale, mh = size->height * sc.dyScale;
    auto image = std::make_shared<engine::Image>(path, w, mh * w / mw);
    image->name = "picture";
    image->x = w / 2, image->y = box.height() / 2;
    box.insert(1, image);
    picture.fill.a = 0;
}

void linkTouch(const std::weak_ptr<TableView>& list, const lf::LinkGroupPtr& link, RowContext& ctx,
               engine::Event& e) {
    if (e.phase == "moved" && !e.extra.getBool("isBound", true)) {
        link->clearFocus();
        if (auto l = list.lock()) l->setFocus(e);
    } else if (e.phase == "ended") {
        if (ctx.openLink) ctx.openLink(e.extra.getString("url"));
    }
}

// Steps both builders share; `topicList` tells the topics list from the comments list.
void buildRow(libUI::tv::RowRenderEvent& e, RowContext& ctx, bool topicList) {
    auto row = std::static_pointer_cast<RowView>(e.row);
    auto list = std::dynamic_pointer_cast<TableView>(e.tableView);
    if (!row || !list) return;
    const Record& r = row->params;
    if (topicList && r.has("drag")) {
        // No list of the overlay holds such a record: a row that would carry the pull text itself.
        if (r.getString("drag") == "text" && r.getString("pos") == "top" && ctx.pullIndicator)
            *ctx.pullIndicator = newPullIndicator(row, row->_width / 2, row->_height / 2 + 15, ctx.language);
        return;
    }
    auto sc = lf::getScale();
    double s = sc.dxScale, t = sc.dyScale;
    double W = row->_width;
    double col = kLeft + kAvatar * s + kGap;
    bool isTopicRecord = r.has("countComment");

    // Avatar.
    auto avatar = std::make_shared<lf::AvatarView>(kAvatar * s, kAvatar * t);
    auto square = std::make_shared<engine::Rect>(kAvatar * s, kAvatar * t);
    square->setFillColor(0.7, 0.7, 0.7);
    square->anchorX = square->anchorY = 0;
    square->x = kLeft, square->y = 30;
    row->insert(square);
    avatar->x = kLeft + kAvatar * s / 2, avatar->y = 30 + kAvatar * t / 2;
    row->insert(avatar);
    std::optional<long long> userId;
    if (auto u = r.optNumber("UserId")) userId = static_cast<long long>(*u);
    auto work = lf::addAvatar(avatar, r.getString("Fb_Id"), userId);
    row->timer = work.timer;
    if (work.requestId) row->requestId = work.requestId;

    // Name: one line at most.
    bool boldName = topicList;
    libBmf::FontRef nameFont = boldName ? "Arial Bold" : "Arial";
    double nameW = W - 210;
    auto name =
        text(*row, r.getString("FullName"), nameFont, 60, boldName ? 0 : 3, boldName ? 10 : 13, nameW);
    if (name && name->lines().size() > 1 && name->clearLines(2)) {
        name->setParagraphWidth(nameW + 50);
        name->setText(lf::trim(name->text()) + "...");
    }
    double nameY = 55;
    placeLeft(name, col, nameY);

    // Text: at most 8 lines in the topics list, whole elsewhere. A long topic is laid out a piece at a
    // time (each piece appended to the lines already there) until a ninth line begins, so the lines
    // that would be cut are never built; the cut keeps its prefix and the dots are appended.
    const std::string contents = r.getString("Contents");
    auto body = text(*row, topicList ? pieceOf(contents, 0) : contents, "Arial", 75, 3, 13, W - 190, 20);
    if (body && topicList) {
        while (body->lines().size() <= 8 && body->text().size() < contents.size())
            body->setText(
                contents.substr(0, body->text().size() + pieceOf(contents, body->text().size()).size()));
        if (body->lines().size() > 8 && body->clearLines(9)) {
            body->setText(lf::trim(body->text()));
            body->setText(body->text() + "...");
        }
    }
    double y = nameY + kUnit;
    if (body) {
        body->anchorX = 0, body->anchorY = 0;
        body->setPosition(col, y);
        y += body->contentBounds().height();
    }
    y += kUnit / 2;

    // Links and their previews.
    if (body) {
        std::weak_ptr<TableView> weakList = list;
        for (const auto& link : lf::getGroupLink(body)) {
            link->setFillColor(kLink.r, kLink.g, kLink.b);
            auto* c = &ctx;
            std::weak_ptr<lf::LinkGroup> weakLink = link;
            link->setTouch([weakList, weakLink, c](engine::Event& ev) {
                if (auto l = weakLink.lock()) linkTouch(weakList, l, *c, ev);
            });
            if (auto size = buildLinkPreview(*list, *row, link->value, col, y, ctx))
                y += size->height + kUnit / 2;
        }
    }

    // Date.
    double D = y + kUnit / 2;
    auto date =
        text(*row, dateText(r.getNumber("Time", static_cast<double>(nowSeconds()))), "Arial", 55, 3, 13);
    if (date) date->setFillColor(kDate.r, kDate.g, kDate.b);
    placeLeft(date, col, D);

    // Like button.
    bool likesTopic = topicList || isTopicRecord;
    auto picture = std::make_shared<engine::Image>(
        r.getNumber("isLike") == 1 ? ctx.likeSheet : ctx.dislikeSheet, 0, 50, 45);
    auto like = libUI::newButton({.shape = "rect",
                                  .fillColor = engine::Color{0, 0, 0, 0},
                                  .width = 100,
                                  .height = 100,
                                  .imageObject = picture,
                                  .name = likesTopic ? "like_topic" : "like_comment",
                                  .onEvent = [](engine::Event&) { return true; },
                                  .subsideScale = -0.1,
                                  .subsideTime = 80});
    // The handler lives in the button, so the button outlives every call of it.
    like->onEvent = [c = &ctx, b = like.get()](engine::Event& ev) {
        return c->onLikeEvent ? c->onLikeEvent(*b, ev) : true;
    };
    like->setScale(s, t);
    like->setPosition(W - 50 * s - 15, D + 15);
    like->fields.set("TopicId", r.getNumber("TopicId"));
    if (!likesTopic) like->fields.set("CommentId", r.getNumber("CommentId"));
    row->insert(like);
    row->fields.set("btnLikes", std::string(like->name));

    // Counts.
    double countY = D + kUnit;
    double next = col;
    auto countLabel = [&](double count, const std::string& key) {
        auto n = text(*row, std::to_string(static_cast<long long>(count)), "Arial", 55, 3, 13);
        if (n) n->setFillColor(kCount.r, kCount.g, kCount.b);
        placeLeft(n, next, countY);
        auto label = text(*row, " " + overlayText(ctx.language, key), "Arial", 55, 3, 13);
        placeLeft(label, n ? n->x + n->contentBounds().width() : next, countY);
        return label;
    };
    if (r.getNumber("countLikes") > 0) {
        auto label = countLabel(r.getNumber("countLikes"), "txt_likes");
        if (label) next = label->x + label->contentBounds().width() + 15;
    }
    if (topicList || isTopicRecord) countLabel(r.getNumber("countComment"), "txt_comments");

    // The unread badge on the player's own topics.
    auto me = getUserId();
    if (topicList && r.getNumber("countNotRead") > 0 && me && userId == me) {
        auto badge = std::make_shared<engine::Group>();
        badge->insert(std::make_shared<engine::Image>("activity/images/bade.png", 45, 45));
        std::string n = std::to_string(static_cast<long long>(r.getNumber("countNotRead")));
        if (n.size() > 2) n = "99+";
        auto num = libBmf::newText(
            {.text = n, .font = "Arial", .fontSize = 38, .base = 3, .space = 13, .parent = badge});
        badge->name = "notification";
        badge->xScale = s, badge->yScale = t;
        badge->x = like->x, badge->y = nameY;
        row->insert(badge);
    }

    // Separator and height.
    double from = topicList || !isTopicRecord ? col : 0;
    auto sep = std::make_shared<engine::Line>(from, D + 70, W + 10, D + 70);
    sep->strokeWidth = 2;
    sep->setStrokeColor(kLine.r, kLine.g, kLine.b);
    sep->name = "separator";
    row->insert(sep);
    list->setHeightRow(row->index, D + 71);
}
} // namespace

std::string previewFileName(const std::string& address) {
    // Two 64-bit FNV-1a runs with different seeds: a name made only of hex digits.
    auto fnv = [&](std::uint64_t h) {
        for (unsigned char c : address)
            h = (h ^ c) * 1099511628211ULL;
        return h;
    };
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx",
                  static_cast<unsigned long long>(fnv(14695981039346656037ULL)),
                  static_cast<unsigned long long>(fnv(0x84222325cbf29ce4ULL)));
    return std::string(buf) + ".png";
}

std::optional<PreviewSize> buildLinkPreview(TableView& list, RowView& row, const std::string& link, double x,
                                            double y, RowContext& ctx) {
    auto sc = lf::getScale();
    double w = 570, h = 570 * 0.5625;
    if (ctx.orientation != "portrait") w = 740, h = 740 * 0.5625;
    h *= sc.dxScale < sc.dyScale ? sc.dyScale + sc.dScale : sc.dyScale;
    auto url = lf::splitUrl(link);
    if (!url || url->scheme.empty() || url->host.empty()) return std::nullopt;
    if (url->scheme != "http" && url->scheme != "https") return std::nullopt;
    std::string address;
    bool video = false;
    const std::string& path = url->path;
    if (path.find(".jpg") != std::string::npos || path.find(".png") != std::string::npos) {
        address = link;
    } else {
        std::string id;
        if (hostHas(url->host, setting(setting::VideoHost))) {
            auto q = lf::getQueryString(
                path.substr(path.find('?') == std::string::npos ? path.size() : path.find('?') + 1));
            if (q.empty() || !q.front() || q.front()->key != "v") return std::nullopt;
            id = q.front()->value;
        } else if (hostHas(url->host, setting(setting::VideoShortHost))) {
            id = path;
        } else {
            return std::nullopt;
        }
        std::string base = setting(setting::VideoThumbUrl);
        if (!plainVideoId(id) || base.empty()) return std::nullopt;
        address = base + "/vi/" + id + "/0.jpg";
        video = true;
    }
    if (literalInternal(hostOfUrl(address))) return std::nullopt;

    // Anchored at its top-left corner, the box's own coordinates start there: its children stand
    // at its centre.
    auto box = std::make_shared<engine::Container>(w, h);
    box->anchorX = box->anchorY = 0;
    box->x = x, box->y = y;
    auto backdrop = std::make_shared<engine::Rect>(w, h);
    backdrop->setFillColor(0.8, 0.8, 0.8);
    backdrop->x = w / 2, backdrop->y = h / 2;
    box->insert(backdrop);
    auto picture = std::make_shared<engine::Rect>(w, h);
    picture->x = w / 2, picture->y = h / 2;
    picture->setFillColor(0.9, 0.9, 0.9);
    picture->isHitTestable = true;
    picture->name = "preview";
    box->insert(picture);
    row.insert(box);
    if (video) {
        auto play = std::make_shared<engine::Image>("activity/images/iconplayvideo.png", 100, 100);
        play->xScale = sc.dxScale, play->yScale = sc.dyScale;
        play->x = x + w / 2, play->y = y + h / 2;
        play->name = "play";
        row.insert(play);
    }

    // Touches: a vertical drag over 30 hands the touch to the list; a release opens the link.
    std::weak_ptr<TableView> weakList = std::static_pointer_cast<TableView>(list.shared_from_this());
    auto focused = std::make_shared<bool>(false);
    auto* c = &ctx;
    picture->addEventListener("touch", [weakList, focused, c, link, p = picture.get()](engine::Event& e) {
        if (e.phase == "began") {
            rt().input().setFocus(p->shared_from_this(), e.id);
            *focused = true;
        } else if (*focused && e.phase == "moved") {
            if (std::abs(e.y - e.yStart) > 30) {
                *focused = false;
                rt().input().setFocus(nullptr, e.id);
                if (auto l = weakList.lock()) l->setFocus(e);
            }
        } else if (*focused) {
            *focused = false;
            rt().input().setFocus(nullptr, e.id);
            if (e.phase == "ended" && c->openLink) c->openLink(link);
        }
        return true;
    });

    std::string name = previewFileName(address);
    auto& files = rt().service<engine::Files>();
    if (files.exists(name, engine::Folder::Temporary)) {
        showPicture(*box, *picture, name, w);
    } else if (ctx.downloads) {
        std::weak_ptr<engine::Rect> weakPicture = picture;
        std::weak_ptr<engine::Container> weakBox = box;
        auto handle = rt().service<engine::Network>().download(
            address,
            {.fileName = name,
             .folder = engine::Folder::Temporary,
             .redirects = engine::Redirects::PublicPicture,
             .trustedHosts = trustedHosts()},
            [weakPicture, weakBox, name, w](const engine::NetworkReply& reply) {
                auto p = weakPicture.lock();
                auto b = weakBox.lock();
                if (reply.isError || reply.fileName.empty()) return;
                if (!p || !b || !p->isLive()) return;
                showPicture(*b, *p, name, w);
            });
        ctx.downloads->push_back(handle);
    }
    return PreviewSize{w, h};
}

void renderTopicRow(libUI::tv::RowRenderEvent& e, RowContext& ctx) {
    buildRow(e, ctx, true);
}

void renderCommentRow(libUI::tv::RowRenderEvent& e, RowContext& ctx) {
    buildRow(e, ctx, false);
}

} // namespace libActivity
