/*
 * Turns text into colour components, seconds into clock text, and a picture path into a list of
 * numbered or named paths. The functions keep no state and work on their arguments alone; both
 * path builders share one helper that places the insert.
 */
#include "libraries/libFunction/conversions.h"

#include <cmath>
#include <cstdio>

namespace libFunction {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<Rgb> hex2rgb(const std::string& hex) {
    std::string digits;
    // Drops "#" wherever it stands, not just in front.
    for (char c : hex)
        if (c != '#') digits += c;
    std::vector<int> v;
    for (char c : digits) {
        int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        v.push_back(d);
    }
    // Times 17 doubles a digit (8 becomes 88 hexadecimal, 136), so f gives exactly 1. Alpha stays
    // unset in this short form.
    if (v.size() == 3) return Rgb{v[0] * 17 / 255.0, v[1] * 17 / 255.0, v[2] * 17 / 255.0, std::nullopt};
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    auto pair = [&](int i) { return (v[i] * 16 + v[i + 1]) / 255.0; };
    return Rgb{pair(0), pair(2), pair(4), v.size() == 8 ? pair(6) : 1.0};
}

std::string convertSecondsToMin(double seconds) {
    long total = std::lround(seconds);
    long minutes = static_cast<long>(std::floor(seconds / 60));
    long rest = total - minutes * 60;
    // Minutes are floored but the total is rounded, so 59.6 gives 0 minutes and 60 seconds,
    // carried here to "01:00". Hours are not split off: 3600 gives "60:00".
    if (rest >= 60) minutes += 1, rest -= 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes, rest);
    return buf;
}

namespace {
std::string withInsert(const std::string& path, const std::string& insert) {
    // The last four characters are taken as the extension, so "pic.png" with "2" gives "pic2.png";
    // a shorter path gets the insert at its end.
    if (path.size() < 4) return path + insert;
    return path.substr(0, path.size() - 4) + insert + path.substr(path.size() - 4);
}
} // namespace

std::vector<std::string> createPathImage(const std::string& path, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(withInsert(path, std::to_string(i)));
    return out;
}

std::vector<std::string> createPathImage(const std::string& path, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names)
        out.push_back(withInsert(path, n));
    return out;
}

} // namespace libFunction
