/*
 * Cuts, joins, cleans and formats text, giving new strings and leaving the input alone. Where
 * whole characters matter the text is walked with utf8::forEach, so a multi-byte letter stays in
 * one piece; trimming, padding and the {1} placeholders go byte by byte, which is enough for ASCII
 * marks. Doubles become text through numberText(), so trimmed, padded and filled-in numbers read
 * alike.
 */
#include "libraries/libString/libString.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "libraries/utf8/utf8.h"

namespace libString {

namespace {

// Does not depend on the locale. Bytes of multi-byte UTF-8 characters never match, so trimming
// cannot cut one apart.
bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isBlank(std::string_view text) {
    for (char c : text)
        if (!isWhite(c)) return false;
    return true;
}

} // namespace

std::string numberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[32];
    // Fourteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3" and 3.0 gives "3",
    // while 1e15 turns into "1e+15". The longest result has 21 characters, so it fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.14g", value);
    return buffer;
}

std::string clean(std::string_view text) {
    std::string out;
    for (char c : text)
        if (isAsciiLetter(static_cast<unsigned char>(c))) out += c;
    return out;
}

std::string clean(std::string_view text, const std::function<bool(std::string_view)>& inClass) {
    // Without a class only ASCII letters are kept; with one, the characters it accepts are the
    // ones removed.
    if (!inClass) return clean(text);
    std::string out;
    utf8::forEach(text, [&](const utf8::Char& c) {
        if (!inClass(c.in(text))) out.append(c.in(text));
    });
    return out;
}

std::string trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isWhite(text[begin]))
        ++begin;
    while (end > begin && isWhite(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string trim(double number) {
    return trim(numberText(number));
}

CharList splitReturnByte(std::string_view text) {
    CharList out;
    utf8::forEach(text, [&](const utf8::Char& c) {
        auto bytes = c.in(text);
        out.emplace_back(bytes.begin(), bytes.end());
    });
    return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // find() matches an empty separator at 0 even in an empty text, so the loop is kept from it;
    // such a call gives the whole text as one piece, unless it is blank.
    if (!separator.empty()) {
        for (std::size_t at; (at = text.find(separator)) != std::string_view::npos;) {
            pieces.emplace_back(text.substr(0, at));
            text.remove_prefix(at + utf8::next(text, at).size);
        }
    }
    // Empty pieces between separators are kept, but a blank remainder is dropped: "a,,b, " cut at
    // "," gives "a", "" and "b".
    if (!isBlank(text)) pieces.emplace_back(text);
    return pieces;
}

std::vector<std::string> splitBySub(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> seps;
    utf8::forEach(separators, [&](const utf8::Char& c) { seps.push_back(c.in(separators)); });
    std::vector<std::string> pieces;
    std::size_t runStart = 0;
    // Two separators in a row, or one at either end, leave an empty run, which is dropped: " a, b"
    // cut at ", " gives "a" and "b".
    auto endRun = [&](std::size_t at) {
        if (at > runStart) pieces.emplace_back(text.substr(runStart, at - runStart));
    };
    utf8::forEach(text, [&](const utf8::Char& c) {
        auto ch = c.in(text);
        for (auto sep : seps) {
            if (sep == ch) {
                endRun(c.offset);
                runStart = c.offset + c.size;
                break;
            }
        }
    });
    endRun(text.size());
    return pieces;
}

std::vector<std::string> splitChar(std::string_view text) {
    std::vector<std::string> out;
    utf8::forEach(text, [&](const utf8::Char& c) { out.emplace_back(c.in(text)); });
    return out;
}

std::optional<std::string> createChar(const ByteList& bytes) {
    // A UTF-8 character has one to four bytes; only the count is checked, not the bytes.
    if (bytes.empty() || bytes.size() > 4) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

std::string merge(const CharList& characters) {
    std::string out;
    for (const auto& bytes : characters)
        if (auto c = createChar(bytes)) out += *c;
    return out;
}

bool checkCharSpecial(std::string_view text) {
    if (text.empty()) return false;
    // Only the first byte is judged. It is made unsigned because char may be signed, and 194 and
    // 226 would then never match. The four ranges are the printable ASCII characters other than
    // space, letters and digits.
    auto b = static_cast<unsigned char>(text[0]);
    return (b >= 33 && b <= 47) || (b >= 58 && b <= 64) || (b >= 91 && b <= 96) || (b >= 123 && b <= 126) ||
           b == 194 || b == 226;
}

std::string upper(std::string_view text) {
    return utf8::upperVi(text);
}
std::string lower(std::string_view text) {
    return utf8::lowerVi(text);
}

std::string formatNumber(std::string_view value, int width) {
    std::string text(value);
    // The size is cast to a signed type so that a negative width pads nothing instead of turning
    // into a huge unsigned number. "7" at width 3 gives "007"; a longer text is not cut.
    if (static_cast<long>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return text;
}

std::string formatNumber(double value, int width) {
    return formatNumber(numberText(value), width);
}

std::string patternVariable(std::string_view text, const std::vector<Value>& values) {
    auto usable = [&](std::size_t n) -> const Value* {
        // Positions count from 1. A position past the end, an unset value or false gives null, and
        // the placeholder then stays in the text.
        if (n < 1 || n > values.size()) return nullptr;
        const Value& v = values[n - 1];
        if (std::holds_alternative<std::monostate>(v)) return nullptr;
        if (auto* b = std::get_if<bool>(&v); b && !*b) return nullptr;
        return &v;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t close = text[i] == '{' ? text.find('}', i) : std::string_view::npos;
        std::size_t n = 0;
        // A position is written as its own number: "{1}" is the first value, "{01}" stays as it is.
        bool digits =
            close != std::string_view::npos && close > i + 1 && close - i <= 10 && text[i + 1] != '0';
        // The length test above allows nine digits at most, so n cannot overflow. A non-digit
        // spoils n, but digits is then false and n goes unused.
        for (std::size_t k = i + 1; digits && k < close; ++k) {
            digits = text[k] >= '0' && text[k] <= '9';
            n = n * 10 + (text[k] - '0');
        }
        const Value* v = digits ? usable(n) : nullptr;
        // Only this one byte is copied, so a placeholder right behind it is still found: "{{1}"
        // with "a" gives "{a".
        if (!v) {
            out += text[i++];
            continue;
        }
        if (auto* s = std::get_if<std::string>(v))
            out += *s;
        else if (auto* d = std::get_if<double>(v))
            out += numberText(*d);
        else
            out += "true";
        // Goes on behind the placeholder, so braces inside an inserted value are not replaced in
        // turn.
        i = close + 1;
    }
    return out;
}

void help() {
    static const char* const kLines[][2] = {
        {"clean", "removes every character of a class (default: all but ASCII letters)"},
        {"trim", "removes leading and trailing white space"},
        {"splitReturnByte", "cuts a text into characters, each a list of bytes"},
        {"split", "cuts a text at every occurrence of a separator"},
        {"splitBySub", "cuts a text at any of a set of separator characters, dropping empty pieces"},
        {"splitChar", "cuts a text into its characters"},
        {"createChar", "makes a character from its bytes"},
        {"merge", "joins a list of characters into a text"},
        {"checkCharSpecial", "tells whether a text starts with punctuation or a symbol"},
        {"encodeUrl", "percent-encodes a URL query value"},
        {"encodePost", "encodes a form body value"},
        {"createQueryString", "makes a builder of key=value query texts"},
        {"getQueryString", "reads the key=value pairs of a query"},
        {"splitUrl", "cuts a URL into scheme, host, port and path"},
        {"createUrl", "builds a URL from scheme, host, port and path"},
        {"upper", "upper case, Vietnamese letters included"},
        {"lower", "lower case, Vietnamese letters included"},
        {"formatNumber", "fills a number with leading zeros up to a width"},
        {"patternVariable", "replaces {1}, {2}, ... by the values given"},
        {"help", "lists these operations"},
    };
    // Lines are numbered from 1 in table order, so the first begins "[1.clean]:".
    int n = 0;
    for (const auto& line : kLines) {
        std::string text = "[";
        text += std::to_string(++n);
        text += '.';
        text += line[0];
        text += "]:";
        text += line[1];
        engine::log(text);
    }
}

} // namespace libString
