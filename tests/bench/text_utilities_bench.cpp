// The text utilities on the paths the game takes often: walking a dotted text key, composing a key
// typed into a long keyboard buffer, and grouping a long amount.
#include <benchmark/benchmark.h>

#include "libraries/libKeyboard/text.h"
#include "libraries/libString/libString.h"
#include "libraries/utf8/utf8.h"

namespace {

void BM_SplitBySubDottedKey(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(libString::splitBySub("menu.chapter.title.level_10", "."));
}
BENCHMARK(BM_SplitBySubDottedKey);

void BM_Utf8LengthVietnameseParagraph(benchmark::State& state) {
    std::string text;
    while (utf8::length(text) < 200)
        text += "Tiếng Việt có dấu, đường xa. ";
    for (auto _ : state)
        benchmark::DoNotOptimize(utf8::length(text));
}
BENCHMARK(BM_Utf8LengthVietnameseParagraph);

void BM_ComposeTelexOnLongBuffer(benchmark::State& state) {
    const std::string buffer = "xin chào các bạn, hôm nay trời đep";
    for (auto _ : state)
        benchmark::DoNotOptimize(libKeyboard::composeTelex(buffer + "j"));
}
BENCHMARK(BM_ComposeTelexOnLongBuffer);

void BM_FormatCurrency20Digits(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(libKeyboard::formatCurrency("12,345,678,901,234,567,890.50"));
}
BENCHMARK(BM_FormatCurrency20Digits);

} // namespace
