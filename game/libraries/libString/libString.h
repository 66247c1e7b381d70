#pragma once
// The game's text utilities: splitting and trimming, character lists, URL and form encoding, query
// strings and URLs, Vietnamese-aware case mapping, zero filling and "{1}"-style substitution.
// Texts are byte strings holding UTF-8, cut into characters by the one reading of utf8/utf8.h.
// Nothing here reports an error: a missing or unusable argument gives the empty result.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/value.h"

namespace libString {

using engine::Value;
using ByteList = std::vector<unsigned char>;
using CharList = std::vector<ByteList>;

// A number as the game writes it: whole numbers without a fraction, others with up to 14
// significant digits ("5", "0.5", "1e+20").
std::string numberText(double value);

// The text with every character of the class removed. By default the class is every character
// other than the ASCII letters, so digits, blanks, punctuation and multi-byte characters all go.
std::string clean(std::string_view text);
std::string clean(std::string_view text, const std::function<bool(std::string_view character)>& inClass);

// Without leading and trailing white space (space, tab, line feed, carriage return, vertical tab,
// form feed). A number is trimmed as its text.
std::string trim(std::string_view text);
std::string trim(double number);

// One byte list per character; ill-formed bytes each make a character of their own, so merge()
// gives the text back byte for byte.
CharList splitReturnByte(std::string_view text);

// The pieces between the occurrences of the separator (matched literally). After each occurrence the
// text goes on one character past its start, which is right after a one-character separator (so
// "a://b" split at "://" gives "a" and "//b"). Empty pieces inside stay; a last piece that is empty
// or only white space is dropped. An empty separator gives the text as one piece.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// The longest runs of characters that are none of the separator characters; no empty pieces.
std::vector<std::string> splitBySub(std::string_view text, std::string_view separators);

// The text's characters, each as a text.
std::vector<std::string> splitChar(std::string_view text);

// The text of a byte list of one to four bytes (the longest character); nothing otherwise.
std::optional<std::string> createChar(const ByteList& bytes);

// The characters joined again; a byte list createChar cannot make adds nothing.
std::string merge(const CharList& characters);

// True when the first byte is ASCII punctuation or a symbol (33-47, 58-64, 91-96, 123-126), or 194 or
// 226, the first byte of a character from U+0080 to U+00BF or from U+2000 to U+2FFF.
bool checkCharSpecial(std::string_view text);

// A query value (or key) percent-encoded as RFC 3986 asks: every byte other than the ASCII letters,
// digits and "-._~" becomes "%" and two upper-case hex digits (a space is "%20", a line feed "%0A").
std::string encodeUrl(std::string_view text);
// A form body value (or key), application/x-www-form-urlencoded: the ASCII letters, digits and "*-._"
// stay, a space becomes "+", every other byte "%" and two upper-case hex digits.
std::string encodePost(std::string_view text);

// Builds "key=value&key=value", encoding keys and values for a form body when the method is "POST"
// and for a URL query otherwise.
struct QueryBuilder {
    std::string str;
    std::string method = "GET";

    // An empty key adds nothing. A record (or list) value is written as JSON text first; a number
    // as its text; true, false and null as those words.
    void add(std::string_view key, std::string_view value = {});
    void add(std::string_view key, const char* value) { add(key, std::string_view(value ? value : "")); }
    void add(std::string_view key, const std::string& value) { add(key, std::string_view(value)); }
    void add(std::string_view key, double value);
    void add(std::string_view key, const nlohmann::json& value);
    const std::string& get() const { return str; }
};
QueryBuilder createQueryString(std::string method = "GET");

// The "key=value" pairs of a URL's query, or of a query text. A piece without exactly one "=" leaves
// its place empty, so entry i always belongs to the i-th piece. Nothing is decoded.
struct QueryEntry {
    std::string key, value;
    bool operator==(const QueryEntry&) const = default;
};
std::vector<std::optional<QueryEntry>> getQueryString(std::string_view text);

// "scheme://host:port/path": the path has no leading "/", keeps any query, and ends in "/" when the
// URL does. Nothing when the URL does not hold "://" exactly once or names no host.
struct UrlParts {
    std::string scheme, host;
    std::optional<std::string> port;
    std::string path;
    bool operator==(const UrlParts&) const = default;
};
std::optional<UrlParts> splitUrl(std::string_view url);
// scheme "://" host [":" port] "/" path; nothing when the scheme or the host is empty.
std::optional<std::string> createUrl(std::string_view scheme, std::string_view host,
                                     std::optional<std::string_view> port = std::nullopt,
                                     std::string_view path = {});

// ASCII letters and ă â ê ơ ô ư đ change case; every other character keeps its own.
std::string upper(std::string_view text);
std::string lower(std::string_view text);

// The value's text filled on the left with "0" up to `width` bytes; a longer one unchanged.
std::string formatNumber(std::string_view value, int width);
std::string formatNumber(double value, int width);

// Every "{n}" replaced by the n-th value (from 1), literally, for each value that is neither nothing
// nor false; a number goes in as its text.
std::string patternVariable(std::string_view text, const std::vector<Value>& values);

// Prints the operations of this module to the console, one line each.
void help();

} // namespace libString
