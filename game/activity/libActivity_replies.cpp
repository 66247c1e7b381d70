// What a feed reply must hold before anything uses it: the shared key repeated exactly, an object,
// the action's record; list records typed and bounded so that no screen lays out a megabyte of text
// or makes a path of a hostile id.
#include <cmath>

#include "activity/libActivity_state.h"
#include "engine/core/json.h"
#include "libraries/utf8/utf8.h"

namespace libActivity {
namespace {

constexpr size_t kMaxRecords = 200;
constexpr size_t kMaxContents = 2000;
constexpr size_t kMaxName = 100;

// A whole number from a number or a decimal text.
std::optional<long long> whole(const json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9e15) return std::nullopt;
        return static_cast<long long>(d);
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s.empty() || s.size() > 15) return std::nullopt;
        size_t i = s[0] == '-' ? 1 : 0;
        if (i == s.size()) return std::nullopt;
        for (size_t k = i; k < s.size(); ++k)
            if (s[k] < '0' || s[k] > '9') return std::nullopt;
        return std::stoll(s);
    }
    return std::nullopt;
}

std::string cut(const std::string& text, size_t characters) {
    if (utf8::length(text) <= characters) return text;
    return text.substr(0, utf8::offsetOf(text, characters)) + "...";
}

bool digitsOnly(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// A topic or comment record as the screens may use it; nothing when its own id is unusable.
std::optional<json> cleanRecord(json&& r, const char* idKey) {
    if (!r.is_object()) return std::nullopt;
    auto found = r.find(idKey);
    auto id = found != r.end() ? whole(*found) : std::nullopt;
    if (!id || *id <= 0) return std::nullopt;
    json out = std::move(r);
    out[idKey] = *id;
    if (std::string(idKey) == "CommentId" && out.contains("TopicId")) {
        auto t = whole(out["TopicId"]);
        if (t && *t > 0)
            out["TopicId"] = *t;
        else
            out.erase("TopicId");
    }
    // A bad author id leaves the record without avatar and badge.
    auto user = out.contains("UserId") ? whole(out["UserId"]) : std::nullopt;
    if (user && *user > 0)
        out["UserId"] = *user;
    else
        out.erase("UserId");
    std::string fb;
    if (out.contains("Fb_Id")) {
        if (out["Fb_Id"].is_string()) fb = out["Fb_Id"].get<std::string>();
        if (out["Fb_Id"].is_number_unsigned()) fb = std::to_string(out["Fb_Id"].get<unsigned long long>());
    }
    if (digitsOnly(fb))
        out["Fb_Id"] = fb;
    else
        out.erase("Fb_Id");
    for (const char* count : {"countLikes", "countComment", "countNotRead", "Gender"}) {
        if (!out.contains(count)) continue;
        auto n = whole(out[count]);
        out[count] = n && *n >= 0 ? *n : 0;
    }
    if (out.contains("isLike")) {
        const json& l = out["isLike"];
        out["isLike"] =
            (l.is_number_integer() && l.get<long long>() == 1) || (l.is_string() && l == "1") ? 1 : 0;
    }
    auto time = out.contains("Time") ? whole(out["Time"]) : std::nullopt;
    out["Time"] = time ? *time : nowSeconds();
    for (auto [key, limit] : {std::pair{"Contents", kMaxContents}, std::pair{"FullName", kMaxName}}) {
        auto it = out.find(key);
        if (it == out.end() || !it->is_string()) {
            out[key] = "";
            continue;
        }
        auto& text = it->get_ref<std::string&>();
        if (text.size() > limit) text = cut(text, limit); // a text of few bytes has few characters
    }
    return out;
}

// The list under listKey checked: an empty object counts as an empty list, any other non-list
// makes the reply not count.
bool cleanList(json& reply, const char* listKey, const char* idKey) {
    auto it = reply.find(listKey);
    if (it == reply.end()) return false;
    if (it->is_object() && it->empty()) {
        *it = json::array();
        return true;
    }
    if (!it->is_array()) return false;
    json list = json::array();
    for (auto& r : *it) {
        if (list.size() >= kMaxRecords) break;
        if (auto c = cleanRecord(std::move(r), idKey)) list.push_back(std::move(*c));
    }
    *it = std::move(list);
    return true;
}

} // namespace

std::optional<double> resultOf(const json& reply) {
    auto it = reply.find("result");
    if (it == reply.end()) return std::nullopt;
    if (auto n = whole(*it)) return static_cast<double>(*n);
    return std::nullopt;
}

std::optional<json> checkReply(const std::string& action, const std::string& body, const std::string& key) {
    auto v = engine::decodeJson(body);
    if (!v || !v->is_object()) return std::nullopt;
    auto k = v->find("key_hash");
    if (key.empty() || k == v->end() || !k->is_string() || k->get_ref<const std::string&>() != key)
        return std::nullopt;
    json& r = *v;
    auto result = resultOf(r);
    if (action == "insertuser") {
        if (!result || (*result != 1 && *result != 2)) return std::nullopt;
        auto u = r.find("infoUser");
        if (u == r.end() || !u->is_object() || !u->contains("UserId")) return std::nullopt;
        auto id = whole((*u)["UserId"]);
        if (!id || *id <= 0) return std::nullopt;
        (*u)["UserId"] = *id;
        return r;
    }
    if (action == "getlisttopic")
        return cleanList(r, "list_topic", "TopicId") ? std::optional(r) : std::nullopt;
    if (action == "getlistcomments")
        return cleanList(r, "list_comments", "CommentId") ? std::optional(r) : std::nullopt;
    if (action == "insertopic" || action == "insertcomment") {
        auto d = r.find("data");
        if (d == r.end()) return std::nullopt;
        auto c = cleanRecord(std::move(*d), action == "insertopic" ? "TopicId" : "CommentId");
        if (!c) return std::nullopt;
        *d = std::move(*c);
        return r;
    }
    if (action == "countcommentnotread") {
        auto c = r.find("count");
        if (c == r.end()) return std::nullopt;
        auto n = whole(*c);
        *c = n && *n >= 0 ? *n : 0;
        return r;
    }
    if (action == "liketopic" || action == "likecomment") {
        auto s = r.find("state");
        if (!result || *result != 1 || s == r.end() || !s->is_string()) return std::nullopt;
        if (*s != "like" && *s != "dislike") return std::nullopt;
        return r;
    }
    // Deletes and edits: the caller tells "unable" from success by the result.
    return r;
}

} // namespace libActivity
