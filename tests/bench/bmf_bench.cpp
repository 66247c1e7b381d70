// Laying out a wrapped paragraph of 200 characters: what every box message and story line costs.
#include <benchmark/benchmark.h>

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "support/game/bmf_fixture.h"
#include "support/temp_folder.h"

namespace {

std::string paragraph(size_t n, char first) {
    const char* words[] = {"abc", "Wab", "ca", "bWa", "cab", "a", "bbc", "Wc"};
    std::string s;
    for (size_t i = 0; s.size() < n; ++i) {
        if (!s.empty()) s += ' ';
        s += words[(i + static_cast<size_t>(first)) % 8];
    }
    s.resize(n);
    return s;
}

struct Setup {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    Setup() { testing_support::loadMiniFont(); }
};

// Assigning a different text each time: a full layout (old letters removed, new ones placed).
void BM_LayoutParagraph(benchmark::State& state) {
    Setup s;
    std::string a = paragraph(200, 0), b = paragraph(200, 1);
    auto t = libBmf::newText({.text = a, .font = "Mini", .width = 300});
    bool flip = false;
    for (auto _ : state) {
        t->setText(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(t->lines().size());
    }
    state.counters["lines"] = static_cast<double>(t->lines().size());
}
BENCHMARK(BM_LayoutParagraph)->Unit(benchmark::kMicrosecond);

// Making the text object and taking it off the display again.
void BM_NewTextParagraph(benchmark::State& state) {
    Setup s;
    std::string a = paragraph(200, 0);
    for (auto _ : state) {
        auto t = libBmf::newText({.text = a, .font = "Mini", .width = 300, .parent = s.rt.stage()});
        t->removeSelf();
    }
}
BENCHMARK(BM_NewTextParagraph)->Unit(benchmark::kMicrosecond);

// Typing: one character appended per step, the way the typing effects and the keyboard grow a text.
void BM_TypeParagraph(benchmark::State& state) {
    Setup s;
    std::string a = paragraph(200, 0);
    for (auto _ : state) {
        auto t = libBmf::newText({.text = "", .font = "Mini", .width = 300});
        for (size_t n = 1; n <= a.size(); ++n)
            t->setText(std::string_view(a).substr(0, n));
        benchmark::DoNotOptimize(t->letter().size());
    }
}
BENCHMARK(BM_TypeParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
