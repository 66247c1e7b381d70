// A sweep run by hand: the bot defends arenas over many random streams, one line a run, and for a
// lost run the last seconds before it was lost (the birds, what they guard, the predators and the
// stones), so what went wrong can be read off. Disabled in the suite (minutes of play):
//   TZ_SWEEP_ARENAS=5,9 TZ_SWEEP_SEEDS=1-30 defence_tests
//       --gtest_also_run_disabled_tests --gtest_filter='DefenceBotSweep.*'
// (one command line).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "defence_bot.h"
#include "scripts/class/Game_defence.h"
#include "support/game/bot_run.h"

namespace {

// Reads a list of numbers and inclusive ranges from the environment, or from the fallback if the
// variable is unset: "3,5-7" gives 3, 5, 6, 7. A variable set to an empty text gives an empty
// list, so nothing runs. Numbers can't be negative, as the first '-' in an item is taken as the
// range sign, and std::stoi throws on an item that doesn't start with a number.
std::vector<int> listed(const char* env, const char* fallback) {
    std::string s = std::getenv(env) ? std::getenv(env) : fallback;
    std::vector<int> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');) {
        auto dash = item.find('-');
        int a = std::stoi(item.substr(0, dash)),
            b = dash == std::string::npos ? a : std::stoi(item.substr(dash + 1));
        for (int i = a; i <= b; ++i)
            out.push_back(i);
    }
    return out;
}

// Gives null while another scene is current or before the arena is in the view, so the frame hook
// can call it at any moment of the run.
std::shared_ptr<Game::DefenceGame> arenaOf(engine::Runtime& rt) {
    auto* scene = rt.scenes().current();
    if (!scene || rt.scenes().currentName() != "scripts.playgame") return nullptr;
    for (const auto& child : scene->view()->children())
        if (auto g = std::dynamic_pointer_cast<Game::DefenceGame>(child)) return g;
    return nullptr;
}

// What the arena looks like now, on one line.
std::string snapshot(engine::Runtime& rt, Game::DefenceGame& g) {
    // Reused for each piece, which is appended to s at once. snprintf cuts a longer piece short
    // instead of writing past the end.
    char buf[200];
    std::string s;
    std::snprintf(buf, sizeof buf, "t %.1f wave %d |", rt.now() / 1000, g.wave);
    s += buf;
    for (const auto& b : g.birds) {
        std::snprintf(buf, sizeof buf, " bird%s (%.0f,%.0f)%s%s%s%s%s%s |", b->type == "female" ? "F" : "M",
                      b->x, b->y, b->isCollide ? "" : " DEAD", b->isMove ? " move" : "",
                      b->isAttack ? " attack" : "", b->isDrag ? " drag" : "", b->isDropDown ? " sink" : "",
                      b->isReturnNest ? " nest" : "");
        s += buf;
    }
    // A lost object still prints a placeholder, so the remaining ones keep their position in the
    // line.
    for (const auto& o : g.egg) {
        if (!o || o->isGone()) {
            s += " egg -";
            continue;
        }
        // hp -1 marks an object that has no hit points of its own.
        std::snprintf(buf, sizeof buf, " %s (%.0f,%.0f)%s%s hp %d", o->type.c_str(), o->x, o->y,
                      o->isDrag ? " drag" : "", o->isDrag2 ? " held" : "", o->hp.value_or(-1));
        s += buf;
    }
    s += " |";
    // Waves count from 1, and the number is held within the list: with 3 waves, 0 reads the first
    // entry and 4 reads the last.
    const auto& wave =
        g.data.battles[size_t(std::max(1, std::min<int>(g.wave, int(g.data.battles.size()))) - 1)];
    for (size_t i = 0; i < g.boots.size(); ++i) {
        const auto& p = g.boots[i];
        if (!p || p->isGone()) continue;
        // A predator's name comes from the wave entry with the same index. A slot beyond the
        // wave's entries prints "?".
        std::snprintf(buf, sizeof buf, " %s (%.0f,%.0f)%s",
                      i < wave.boots.size() ? wave.boots[i].name.c_str() : "?", p->x, p->y,
                      p->isCollide ? "" : " off");
        s += buf;
    }
    for (const auto& st : g.groupStone->children())
        if (st->isLive()) {
            std::snprintf(buf, sizeof buf, " stone (%.0f,%.0f)", st->x, st->y);
            s += buf;
        }
    return s;
}

TEST(DefenceBotSweep, DISABLED_ManySeeds) {
    int won = 0, runs = 0;
    for (int n : listed("TZ_SWEEP_ARENAS", "3,4,5,7,9")) {
        int arenaWon = 0, arenaRuns = 0;
        for (int seed : listed("TZ_SWEEP_SEEDS", "1-30")) {
            // Shared with the frame hook, which fills them during the run; they are read here
            // after runBot returns. An empty lostAt means no game over has been seen.
            auto trail = std::make_shared<std::deque<std::string>>();
            auto lostAt = std::make_shared<std::string>();
            std::string line = testing_support::runBot(
                n, 400000,
                [trail, lostAt](engine::Runtime& rt, std::ostream& out) {
                    game::startDefenceBot(rt, true, out);
                    // Engine time of the next sample. It is held by pointer because a lambda that
                    // isn't mutable can't change its own copies.
                    auto next = std::make_shared<double>(0);
                    rt.addFrameHook(engine::FrameStage::Network, [&rt, trail, lostAt, next] {
                        auto g = arenaOf(rt);
                        // Once the loss is recorded the hook does nothing more, so the trail ends
                        // just before it.
                        if (!g || !g->isRun || !lostAt->empty()) return;
                        if (g->isGameover) {
                            *lostAt = snapshot(rt, *g);
                            return;
                        }
                        if (rt.now() < *next) return;
                        *next = rt.now() + 250;
                        trail->push_back(snapshot(rt, *g));
                        // 60 samples, 250 ms apart, keep about the last 15 seconds.
                        if (trail->size() > 60) trail->pop_front();
                    });
                },
                nullptr, unsigned(seed));
            // Anything but a won line counts as a loss, also a run that printed no line. If such a
            // run never reached a game over, LOST is followed by nothing.
            bool win = line.find(" won ") != std::string::npos;
            arenaWon += win, ++arenaRuns;
            std::cout << "arena " << n << " seed " << seed << ": " << (line.empty() ? "(no line)\n" : line);
            if (!win) {
                for (const auto& s : *trail)
                    std::cout << "    " << s << "\n";
                std::cout << "  LOST " << *lostAt << "\n";
            }
            // Flushed after each run, so the results can be followed during a long sweep.
            std::cout << std::flush;
        }
        std::cout << "arena " << n << ": won " << arenaWon << " of " << arenaRuns << "\n";
        won += arenaWon, runs += arenaRuns;
    }
    std::cout << "all: won " << won << " of " << runs << "\n";
}

} // namespace
