// The game killed while it writes: headless, it plays a script that wins level after level (each
// win writes the progress list, each start all three save files), and is killed with SIGKILL at
// random moments. Whatever the moment, every save file stays whole.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The menu's PLAY, then the stand-in level's WIN, again and again.
std::string winningScript() {
    std::string s = "wait 500\n";
    for (int i = 0; i < 200; ++i)
        s += "tap 640 480\nwait 1200\ntap 420 480\nwait 3200\n";
    return s;
}

pid_t startGame(const std::string& data, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {TZ_GAME_EXECUTABLE, "--headless", "--data",
                                     data + "/data",     "--cache",    data + "/cache"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    return failed ? -1 : pid;
}

int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::optional<json> readSave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// What each file must hold after any kill: the whole record or list the game writes.
void expectWholeSaveFiles(const std::string& folder, const std::string& when) {
    auto setting = readSave(folder + "/setting.sys");
    ASSERT_TRUE(setting && setting->is_object()) << "setting.sys " << when;
    for (const char* key : {"isMusic", "volumeMusic", "isSound", "volumeSound", "language", "isVibrate",
                            "isJoystickController"})
        EXPECT_TRUE(setting->contains(key)) << "setting.sys lacks " << key << " " << when;
    auto game = readSave(folder + "/data_game.sys");
    ASSERT_TRUE(game && game->is_object()) << "data_game.sys " << when;
    EXPECT_EQ(game->value("isFirstGame", true), false) << when;
    auto levels = readSave(folder + "/data_level.sys");
    ASSERT_TRUE(levels && levels->is_array()) << "data_level.sys " << when;
    ASSERT_EQ(levels->size(), 10u) << when;
    for (const auto& record : *levels)
        for (const char* key : {"id", "isActive", "star", "score"})
            EXPECT_TRUE(record.contains(key)) << "a progress record lacks " << key << " " << when;
}

// One lane: a first start that runs to its end (the files exist from then on), then `kills` runs
// of the script, each killed after a random wait: half of them within the start-up, when all three
// files are written, the others while levels are being won.
void killLane(const std::string& folder, unsigned seed, int kills) {
    std::ofstream(folder + "/loop.txt") << winningScript();
    pid_t first = startGame(folder, {"--frames", "600"});
    ASSERT_GT(first, 0);
    ASSERT_EQ(finish(first), 0);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> early(0, 300), late(300, 1200);
    for (int i = 0; i < kills; ++i) {
        int waitMs = i % 2 ? late(rng) : early(rng);
        pid_t pid = startGame(folder, {"--script", folder + "/loop.txt"});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        kill(pid, SIGKILL);
        finish(pid);
        expectWholeSaveFiles(folder + "/data", "after a kill at " + std::to_string(waitMs) + " ms");
    }
}

// Temporary files a write left behind in the folder (".<name>.XXXXXX").
std::vector<std::string> temporaries(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".", 0) == 0) found.push_back(e.path().filename().string());
    return found;
}

constexpr int kLanes = 5, kKillsPerLane = 10; // 50 kills, five games at a time

void killEverywhere(testing_support::TempFolder& tmp) {
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kLanes; ++lane) {
        std::string folder = tmp.file("lane" + std::to_string(lane));
        fs::create_directories(folder);
        lanes.emplace_back([folder, lane] { killLane(folder, 1000u + unsigned(lane), kKillsPerLane); });
    }
    for (auto& t : lanes)
        t.join();
}

TEST(KillTest, EverySaveFileStaysWholeWhateverTheMomentOfTheKill) {
    testing_support::TempFolder tmp;
    killEverywhere(tmp);
}

// The next start clears what the killed writers left half-written.
TEST(KillTest, NoTemporaryFileOutlivesTheNextStart) {
    testing_support::TempFolder tmp;
    killEverywhere(tmp);
    for (int lane = 0; lane < kLanes; ++lane) {
        std::string folder = tmp.file("lane" + std::to_string(lane));
        pid_t pid = startGame(folder, {"--frames", "60"});
        ASSERT_GT(pid, 0);
        ASSERT_EQ(finish(pid), 0);
        EXPECT_EQ(temporaries(folder + "/data"), std::vector<std::string>{}) << folder;
        expectWholeSaveFiles(folder + "/data", "after the next start");
    }
}

} // namespace
