// What the ad set-up adds to the loading scene's hide: both networks started, the listeners
// registered and an interstitial cached, on a fresh runtime each time (it runs once per run).
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "libAdmob/adsSetup.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "support/temp_folder.h"

namespace {

void BM_AdSetUp(benchmark::State& state) {
    testing_support::TempFolder tmp;
    auto quiet = engine::setLogSink([](const std::string&) {});
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<engine::Runtime>(gameConfig(testing_support::testConfig(tmp)));
        auto& settings = rt->service<engine::Settings>();
        settings.set(setting::AdmobAppIdIos, "ca-app-pub-1~2");
        settings.set(setting::ChartboostAppIdIos, "0123456789abcdef01234567");
        settings.set(setting::ChartboostSignatureIos, "0123456789abcdef0123456789abcdef01234567");
        state.ResumeTiming();
        libAdmob::setUpAds({.platformName = "Linux", .flags = [] { return libAdmob::AdFlags{}; }});
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    engine::setLogSink(quiet);
}
BENCHMARK(BM_AdSetUp)->Unit(benchmark::kMicrosecond);

} // namespace
