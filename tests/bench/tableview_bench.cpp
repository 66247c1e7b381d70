// Frame cost of a 200-row list with categories while it is dragged and glides.
#include <benchmark/benchmark.h>

#include "activity/tableViewLibrary/tableView.h"
#include "libraries/runtime/runtime.h"
#include "tableViewLibrary/tableView.h"

using namespace engine;
using namespace game::tableViewLibrary;

// One frame of a list flicked every 60 frames, which keeps it moving through its rows.
static void flickFrame(Runtime& rt, long frame) {
    int f = static_cast<int>(frame % 60);
    if (f == 0) rt.input().touch("began", 300, 500);
    if (f > 0 && f < 6) rt.input().touch("moved", 300, 500 - 40 * f);
    if (f == 6) rt.input().touch("ended", 300, 260);
    rt.step();
}

static void BM_TableViewScrollFrame(benchmark::State& state) {
    Runtime rt{gameConfig()};
    auto tv = TableView::newTableView({.width = 600, .height = 600});
    rt.stage()->insert(tv);
    for (int i = 0; i < 200; ++i)
        tv->insertRow({.rowHeight = i % 20 == 0 ? 30.0 : 60.0, .isCategory = i % 20 == 0});
    rt.step();
    long frame = 0;
    for (auto _ : state)
        flickFrame(rt, frame++);
    state.counters["rendered"] = [&] {
        int n = 0;
        for (auto& r : tv->getRows())
            n += r && r->_view;
        return n;
    }();
}
BENCHMARK(BM_TableViewScrollFrame)->Unit(benchmark::kMicrosecond);

// One frame of a 500-row feed list whose rows are 60 to 400 px high, flicked every second so it is
// dragged and glides through its rows.
static void BM_FeedListFrame(benchmark::State& state) {
    Runtime rt{gameConfig()};
    auto tv = activity::tableViewLibrary::newTableView(
        {.width = 700, .height = 600, .friction = 0.97, .maxVelocity = 5, .rowTouchDelay = 10});
    rt.stage()->insert(tv);
    for (int i = 0; i < 500; ++i)
        tv->insertRow({.rowHeight = 60.0 + (i * 37) % 341});
    rt.step();
    long frame = 0;
    for (auto _ : state)
        flickFrame(rt, frame++);
}
BENCHMARK(BM_FeedListFrame)->Unit(benchmark::kMicrosecond);
