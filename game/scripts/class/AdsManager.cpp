#include "scripts/class/AdsManager.h"

#include "engine/runtime/runtime.h"
#include "libAdmob/adsSetup.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"

namespace AdsManager {
namespace {
struct Counters : engine::Service {
    explicit Counters(engine::Runtime&) {}
    std::vector<int> counts;
};
Counters& state() {
    return rt().service<Counters>();
}
} // namespace

void load() {
    state().counts.assign(levelData::count(), 0);
}

const std::vector<int>& counters() {
    return state().counts;
}

void show() {
    auto& counts = state().counts;
    int level = game::global().Level;
    if (level < 1 || static_cast<size_t>(level) > counts.size()) return; // a level outside the table
    if (++counts[level - 1] >= kCap) {
        counts[level - 1] = 0;
        libAdmob::ShowChartboostAds(game::state().ads);
    }
}

} // namespace AdsManager
