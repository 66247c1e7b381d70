/*
 * Counts ad chances per level in a service held by the runtime and starts the ad rotation when a
 * level's cap is reached. load must run after the level table is filled, since it sizes the
 * counters from it; before that the list is empty and show counts nothing.
 */
#include "scripts/class/AdsManager.h"

#include <iterator>

#include "engine/core/log.h"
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

int cap(int level) {
    if (level < 1 || level > static_cast<int>(std::size(kCaps))) return 0;
    return kCaps[level - 1];
}

void load() {
    state().counts.assign(levelData::count(), 0);
}

const std::vector<int>& counters() {
    return state().counts;
}

void show() {
    auto& counts = state().counts;
    int level = game::global().Level;
    int k = cap(level);
    // A level outside the table (or without a cap) counts nothing.
    if (level < 1 || static_cast<size_t>(level) > counts.size() || k == 0) return;
    // With a cap of 3, chances one and two stop here and the third resets the counter.
    if (++counts[level - 1] < k) return;
    counts[level - 1] = 0;
    engine::log("show ads o level " + std::to_string(level));
    libAdmob::ShowChartboostAds();
}

} // namespace AdsManager
