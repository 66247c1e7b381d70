// The story text table (scripts/chapter_data/data.json) as the story scenes read it, with the two
// birds' names joined in, and every line looked up by the scenes' keys.
#include "harness.h"
#include "scripts/class/chapter_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    auto table = chapter_data::parseStory(fuzz::text(data, size), "Tarrik {birdmale}", "Dide");
    if (!table) return 0;
    size_t total = 0;
    for (const auto& [lang, l] : *table) {
        for (const auto* e : {&l.preamble, &l.theend})
            total += e->intro.size() + e->outro.size();
        for (const auto& e : l.chapter) {
            for (int i = 0; i <= int(e.intro.size()) + 1; ++i)
                if (auto s = chapter_data::line(e.intro, i)) total += s->size() > 0;
            total += e.outro.size();
        }
    }
    fuzz::require(total <= size, "no more lines than the text could hold");
    return 0;
}
