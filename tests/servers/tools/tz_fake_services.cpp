// The feed and graph services on loopback, to play the game against by hand. See the README.
//
//   tz-fake-services [--port N] [--token T] [--approve-after-polls N] [--mode M] [--delay-ms N]
//                    [--config FILE]
//
// The first line on stdout is "config: " and the game's settings for these services as JSON (also
// written to FILE, readable by its owner alone, with --config); then one line per request.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/files/files.h"
#include "servers/feed_fakes.h"

namespace {

// Set by the signal handler and polled by main.
std::atomic<bool> stopping{false};

// Does no more than set the flag, since stopping a server and joining threads is not allowed
// inside a signal handler.
void onSignal(int) {
    stopping = true;
}

// Returns 2 so that main can return it directly; failures after the options are read give 1
// instead.
int usage(const std::string& why) {
    std::cerr << "tz-fake-services: " << why
              << "\nusage: tz-fake-services [--port N] [--token T] [--approve-after-polls N] [--mode M]"
                 " [--delay-ms N] [--config FILE]\n";
    return 2;
}

// Accepts digits alone, six at most, so the largest value is 999999 and stoi cannot throw. "-1",
// "+5", "" and "1000000" are refused, and out is then left unchanged.
bool whole(const std::string& s, int& out) {
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    testing_support::FakeOptions options;
    testing_support::FakeMode mode = testing_support::FakeMode::None;
    int port = 0;
    std::string configFile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Options come in pairs, so a last word without a partner is reported as missing its
        // value, even if its name is unknown.
        if (i + 1 >= argc) return usage("missing value after " + a);
        std::string v = argv[++i];
        if (a == "--port") {
            // The digit check alone would let 70000 through. Port 0 asks for a free one.
            if (!whole(v, port) || port > 65535) return usage("--port takes 0 to 65535");
        } else if (a == "--token") {
            if (v.empty()) return usage("--token takes a text");
            options.token = v;
        } else if (a == "--approve-after-polls") {
            if (!whole(v, options.approveAfterPolls))
                return usage("--approve-after-polls takes a whole number");
        } else if (a == "--delay-ms") {
            if (!whole(v, options.delayMs)) return usage("--delay-ms takes a whole number");
        } else if (a == "--mode") {
            if (!testing_support::fakeModeFromName(v, mode)) return usage("unknown mode " + v);
        } else if (a == "--config") {
            configFile = v;
        } else {
            return usage("unknown option " + a);
        }
    }
    testing_support::FakeServices services(options);
    // Keeps request lines and the config line from mixing on stdout.
    std::mutex out;
    services.onRequest([&](const std::string& line) {
        std::lock_guard lock(out);
        // endl flushes each line, so a reader on a pipe sees it at once.
        std::cout << line << std::endl;
    });
    if (!services.start(port)) {
        std::cerr << "tz-fake-services: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    services.setMode(mode);
    // Built after start(), because with port 0 the addresses are not known earlier. The key is the
    // one the services were given.
    nlohmann::json config{{"serverUrl", services.url()},
                          {"feedKey", options.key},
                          {"feedAppId", "5"},
                          {"graphUrl", services.graphUrl()},
                          {"socialAppId", "4242"},
                          {"socialWebUrl", services.url("/graph/")},
                          {"videoHost", testing_support::FakeServices::kVideoHost},
                          {"videoThumbUrl", services.videoThumbUrl()}};
    // The file is written before the config line is printed, so a script that waits for that line
    // finds it complete. It is indented for reading, while stdout gets a single line.
    if (!configFile.empty() && !engine::writeFileAtomic(configFile, config.dump(2) + "\n")) {
        std::cerr << "tz-fake-services: cannot write " << configFile << "\n";
        return 1;
    }
    {
        std::lock_guard lock(out);
        std::cout << "config: " << config.dump() << std::endl;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Checked every 50 ms, so Ctrl-C takes effect after at most about that long.
    while (!stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Stopped while the mutex still lives: it is declared after the services, so it is destroyed
    // first, yet the request callback locks it.
    services.stop();
    return 0;
}
