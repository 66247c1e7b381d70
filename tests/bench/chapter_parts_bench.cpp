// What each part of chapters 7 to 10 costs to build: its shot layouts read, its shots built and
// drawn once (every picture decoded), with the bytes its pictures take decoded. The scenes build
// all of a part's shots before they are shown, so this is the wait between two screens.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/render/render.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter7.h"
#include "scripts/class/UI_Chapter.h"
#include "support/frame.h"
#include "support/temp_folder.h"

namespace {
using namespace UI_Chapter;

// One chapter part as a row of data: the layout names, in the order their shots are built, and
// whether speed lines join them. The order matters when speedLines is set, because the lines go
// into the parallax of the last shot listed.
struct Part {
    std::vector<std::string> layouts;
    bool speedLines = false; // chapter 7's intro makes its 108 lines with its shots
};
// The benchmarks are registered with pointers to these objects, so they must live at namespace
// scope until the run ends.
const Part k7Intro{{"chapter5d", "chapter5e"}, true}, k7Outro{{"chapter5f"}}, k8Intro{{"chapter5g"}},
    k8Outro{{"chapter5h"}}, k9Intro{{"chapter6a", "chapter6b"}}, k9Outro{{"chapter6c"}},
    k10Intro{{"chapter7a"}}, k10Outro{{"chapter7b"}};

// A file that cannot be opened comes back as empty text with no error of its own; buildPart then
// depends on parseLayout's result.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void buildPart(benchmark::State& state, const Part* part) {
    // The last argument, 0, keeps a driver that the environment has already chosen. It has to be
    // set before the video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    testing_support::TempFolder tmp;
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    engine::Runtime rt(cfg);
    if (!testing_support::startOffscreenVideo(rt)) {
        state.SkipWithError("no video");
        return;
    }
    // Called before the first shot is built, and with the same prefix as releasePictures below, so
    // the byte count covers these pictures.
    engine::keepPicturesApart(rt, "images/chapter/");
    double bytes = 0;
    for (auto _ : state) {
        std::vector<ShotPtr> shots;
        for (const auto& name : part->layouts) {
            auto text = readFile(std::string(TZ_TEST_RES_DIR) + "/scripts/chapter_data/" + name + ".json");
            auto layout = parseLayout(text);
            if (!layout) {
                state.SkipWithError(("cannot read " + name).c_str());
                return;
            }
            auto shot = newGroupScene(rt.stage(), std::make_shared<const ShotLayout>(std::move(*layout)));
            shot->isVisible = true;
            shot->showBirds();
            shot->showOtherObject();
            shots.push_back(shot);
        }
        // Declared after shots, so it is destroyed before the vector lets go of the group the
        // lines were given.
        std::unique_ptr<game::SpeedLines> lines;
        if (part->speedLines && shots.back()->parallax)
            lines = std::make_unique<game::SpeedLines>(shots.back()->parallax->groupParallax.at(4), 360,
                                                       rt.random(), rt.now());
        engine::presentFrame(rt); // decodes every picture of every shot
        state.PauseTiming();
        // Read while the pictures are still held; after the release below the figure would no
        // longer describe the part.
        bytes = double(engine::pictureBytesApart(rt));
        for (const auto& s : shots)
            s->removeSelf();
        // Dropping the pictures makes the next pass decode them again instead of finding them
        // ready.
        engine::releasePictures(rt, "images/chapter/");
        state.ResumeTiming();
    }
    state.counters["texture_MB"] = bytes / (1024 * 1024);
}
BENCHMARK_CAPTURE(buildPart, chapter7_intro, &k7Intro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(buildPart, chapter7_outro, &k7Outro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(buildPart, chapter8_intro, &k8Intro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(buildPart, chapter8_outro, &k8Outro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(buildPart, chapter9_intro, &k9Intro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(buildPart, chapter9_outro, &k9Outro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(buildPart, chapter10_intro, &k10Intro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(buildPart, chapter10_outro, &k10Outro)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
