#pragma once
// Values the screens read from text or write as text: colours, clock times and picture paths.
#include <optional>
#include <string>
#include <vector>

namespace libFunction {

// Red, green, blue from 0 to 1; alpha for six (1) or eight digits. Nothing for any other count of
// digits or for characters that are not hexadecimal digits.
struct Rgb {
    double r = 0, g = 0, b = 0;
    std::optional<double> a;
};
std::optional<Rgb> hex2rgb(const std::string& hex);

// "mm:ss", each part at least two digits, the seconds rounded.
std::string convertSecondsToMin(double seconds);

// For a count: the path with 1..n before the extension; for names: each name before it.
std::vector<std::string> createPathImage(const std::string& path, int count);
std::vector<std::string> createPathImage(const std::string& path, const std::vector<std::string>& names);

} // namespace libFunction
