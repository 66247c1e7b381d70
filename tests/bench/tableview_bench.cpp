// Frame cost of a 200-row list with categories while it is dragged and glides.
#include <benchmark/benchmark.h>

#include "libraries/runtime/runtime.h"
#include "tableViewLibrary/tableView.h"

using namespace engine;
using namespace game::tableViewLibrary;

static void BM_TableViewScrollFrame(benchmark::State& state) {
    Runtime rt{gameConfig()};
    auto tv = TableView::newTableView({.width = 600, .height = 600});
    rt.stage()->insert(tv);
    for (int i = 0; i < 200; ++i)
        tv->insertRow({.rowHeight = i % 20 == 0 ? 30.0 : 60.0, .isCategory = i % 20 == 0});
    rt.step();
    long frame = 0;
    for (auto _ : state) {
        // A flick every 60 frames keeps the list moving through its rows.
        int f = static_cast<int>(frame++ % 60);
        if (f == 0) rt.input().touch("began", 300, 500);
        if (f > 0 && f < 6) rt.input().touch("moved", 300, 500 - 40 * f);
        if (f == 6) rt.input().touch("ended", 300, 260);
        rt.step();
    }
    state.counters["rendered"] = [&] {
        int n = 0;
        for (auto& r : tv->getRows())
            n += r && r->_view;
        return n;
    }();
}
BENCHMARK(BM_TableViewScrollFrame)->Unit(benchmark::kMicrosecond);
