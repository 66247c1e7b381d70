/*
 * Turns a command line into a run of the game: parseArgs() fills the options, and runApp() copies
 * them into a runtime configuration, starts video if pictures are wanted, boots the game and steps
 * frames until a stopping condition holds. Help, benchmarks and script errors are dealt with
 * before the Runtime is made. Apart from a benchmark's own result, the exit code is 2 for a
 * request that makes no sense, 1 for a run that could not start or went wrong, and 0 otherwise.
 * Script frames and main-loop frames go through one closure, so pacing carries over from one to
 * the other.
 */
#include "engine/app/app.h"
#include "engine/files/files.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <thread>

#include "engine/app/script.h"
#include "engine/core/log.h"
#include "engine/core/numbers.h"
#include "engine/render/render.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {
std::string gameOptionsHelp(const std::vector<GameOption>& options) {
    std::string text;
    for (const auto& o : options) {
        std::string head = "  " + o.name + (o.takesValue ? " VALUE" : "");
        // Pads to a column of 24 but keeps at least one space after a long name: "  --level VALUE"
        // has 15 characters and gets nine spaces, a head of 30 gets one.
        head.resize(std::max<size_t>(head.size() + 1, 24), ' ');
        text += head + o.help + "\n";
    }
    return text;
}
} // namespace

std::string helpText(const AppDescription& app) {
    const AppIdentity& id = app.config.app;
    std::string benches;
    for (const auto& [name, fn] : app.benches)
        benches += (benches.empty() ? "" : ", ") + name;
    return "Usage: " + id.name +
           " [options]\n"
           "  --headless            run without a window (no display needed)\n"
           "  --realtime            with --headless: pace frames to the clock, 60 a second (real servers)\n"
           "  --frames N            stop after N frames (60 a second of game time)\n"
           "  --script FILE         play a scenario script (wait, until scene, tap, touch, drag, key, scene, "
           "screenshot, quit)\n"
           "  --screenshot FILE     write what the screen shows as a PNG, then stop\n"
           "  --at MS               ... at this game time in ms (default: after the last frame, or 1000)\n"
           "  --bench NAME          run a benchmark (" +
           benches +
           ")\n"
           "  --sprites N --scale S --bodies M\n"
           "                        the render bench's scene: N sprites at S times their size, M bodies\n"
           "  --platform NAME       report this platform (Linux, Android, iPhone OS, tvOS, WinPhone)\n"
           "  --environment NAME    device or simulator\n"
           "  --res DIR             resource folder (default: res beside the executable)\n"
           "  --data DIR            folder for save files (default: $XDG_DATA_HOME/" +
           id.folder +
           ")\n"
           "  --cache DIR           folder for caches (default: $XDG_CACHE_HOME/" +
           id.folder +
           ")\n"
           "  --seed N              seed of the random generator\n"
           "  --set KEY=VALUE       override a setting of config.json\n"
           "  --help                this text\n" +
           gameOptionsHelp(app.options) + settingsHelp(app.settings, id.folder);
}

// Reads from left to right and stops at the first mistake. A repeated single-value option keeps
// its last value, while --set and the game's options pile up in order. Seeing --help does not end
// the parse, so a bad option after it is still reported as an error.
ParseResult parseArgs(const std::vector<std::string>& args, const std::vector<GameOption>& gameOptions) {
    ParseResult r;
    AppOptions& o = r.options;
    auto fail = [&](const std::string& why) {
        r.ok = false;
        r.error = why;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it as an option: "--script --headless" names a script called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        auto number = [&](double& out) {
            std::string s;
            if (!value(s)) return false;
            char* end = nullptr;
            out = std::strtod(s.c_str(), &end);
            // The whole text has to be used up, which refuses "12ms", and isfinite is needed
            // because strtod accepts "inf" and "nan".
            return end && *end == '\0' && !s.empty() && std::isfinite(out) && out >= 0;
        };
        // Digits only, at most max: "1.5", "1e3", "-1" and anything past max are refused, never cut.
        auto whole = [&](unsigned long long max, unsigned long long& out) {
            std::string s;
            if (!value(s) || s.empty() || s.size() > 20) return false;
            out = 0;
            for (char c : s) {
                if (c < '0' || c > '9') return false;
                unsigned digit = unsigned(c - '0');
                // Tells whether out * 10 + digit would pass max without computing it, so nothing
                // can wrap. With max 4294967295 and out 429496729, a digit 5 gives a limit of
                // 429496729 and passes; a digit 6 gives 429496728 and is refused. The subtraction
                // relies on max being at least 9.
                if (out > (max - digit) / 10) return false;
                out = out * 10 + digit;
            }
            return true;
        };
        double n = 0;
        unsigned long long w = 0;
        std::string s;
        if (a == "--help" || a == "-h") {
            r.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--frames") {
            if (!whole(std::numeric_limits<long>::max(), w))
                return fail("--frames needs a whole number of frames");
            o.frames = static_cast<long>(w);
        } else if (a == "--at") {
            if (!number(n)) return fail("--at needs a time in ms");
            o.screenshotAtMs = n;
        } else if (a == "--sprites" || a == "--scale" || a == "--bodies") {
            if (!number(n)) return fail(a + " needs a number");
            // The key loses its two dashes: "--scale 2" becomes benchScene["scale"] = 2.
            o.benchScene[a.substr(2)] = n;
        } else if (a == "--seed") {
            if (!whole(std::numeric_limits<unsigned>::max(), w))
                return fail("--seed needs a whole number from 0 to " +
                            std::to_string(std::numeric_limits<unsigned>::max()));
            o.seed = static_cast<unsigned>(w);
        } else if (a == "--script" || a == "--screenshot" || a == "--bench" || a == "--platform" ||
                   a == "--environment" || a == "--res" || a == "--data" || a == "--cache") {
            if (!value(s)) return fail(a + " needs a value");
            if (a == "--script")
                o.script = s;
            else if (a == "--screenshot")
                o.screenshot = s;
            else if (a == "--bench")
                o.bench = s;
            else if (a == "--platform")
                o.platform = s;
            else if (a == "--environment")
                o.environment = s;
            else if (a == "--res")
                o.resourceDir = s;
            else if (a == "--data")
                o.dataDir = s;
            else
                o.cacheDir = s;
        } else if (a == "--set") {
            if (!value(s) || s.find('=') == std::string::npos || s.front() == '=')
                return fail("--set needs KEY=VALUE");
            // Splits at the first '=', so "a=b=c" sets a to "b=c", and "a=" gives an empty value.
            o.settings.emplace_back(s.substr(0, s.find('=')), s.substr(s.find('=') + 1));
        } else if (auto it = std::find_if(gameOptions.begin(), gameOptions.end(),
                                          [&](const GameOption& g) { return g.name == a; });
                   it != gameOptions.end()) {
            // Built-in names are matched earlier in the chain, so a game option of the same name
            // is not reached. One without a value is stored with an empty string and can still be
            // found by its name.
            if (it->takesValue && !value(s)) return fail(a + " needs a value");
            o.gameOptions.emplace_back(a, it->takesValue ? s : "");
        } else {
            return fail("unknown option " + a + " (see --help)");
        }
    }
    return r;
}

namespace {

// Paces the windowed run to real time: one frame per 1000/60 ms of wall time.
class Pacer {
  public:
    // The deadline moves on by a fixed step and not from the moment of waking, so small delays do
    // not add up: after a frame 5 ms late the next sleep is shorter by as much. A lag of 40 ms is
    // worked off by frames that do not sleep; one of 150 ms is dropped.
    void wait() {
        using namespace std::chrono;
        next_ += duration_cast<steady_clock::duration>(duration<double, std::milli>(Runtime::kFrameMs));
        auto now = steady_clock::now();
        if (next_ > now)
            std::this_thread::sleep_until(next_);
        else if (now - next_ > milliseconds(100))
            next_ = now; // fell far behind: do not race to catch up
    }

  private:
    // Counts from construction, which is why runApp() makes the pacer after boot: the time spent
    // starting up is not owed as frames.
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

} // namespace

int runApp(int argc, char** argv, const AppDescription& app) {
    const std::string& name = app.config.app.name;
    // Needs argc to be at least 1, as the first entry is skipped.
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parseArgs(args, app.options);
    if (!parsed.ok) {
        std::cerr << name << ": " << parsed.error << "\n";
        return 2;
    }
    if (parsed.help) {
        std::cout << helpText(app);
        return 0;
    }
    AppOptions opt = parsed.options;
    if (!opt.bench.empty()) {
        // The benchmark gets the parsed options and no Runtime. It returns before --script is
        // read, so a script given along with it has no effect.
        for (auto& [bench, fn] : app.benches)
            if (bench == opt.bench) return fn(opt);
        std::cerr << name << ": no benchmark named " << opt.bench << "\n";
        return 2;
    }

    // Loaded this early so that a mistake in it shows before a window opens, and because the
    // choice of video below depends on whether it takes screenshots.
    Script script;
    if (!opt.script.empty()) {
        std::string err;
        if (!script.load(opt.script, err)) {
            std::cerr << name << ": " << opt.script << ": " << err << "\n";
            return 2;
        }
    }
    bool wantPictures = !opt.headless || !opt.screenshot.empty() || script.wantsScreenshots();
    // Has to precede startVideo(), since SDL looks at the variable when it initialises. The final
    // 0 keeps a driver already set in the environment.
    if (opt.headless && wantPictures) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    RuntimeConfig cfg = app.config;
    cfg.headless = opt.headless;
    cfg.platform = opt.platform;
    cfg.environment = opt.environment;
    cfg.resourceDir = opt.resourceDir;
    cfg.documentsDir = opt.dataDir;
    cfg.temporaryDir = opt.cacheDir;
    cfg.seed = opt.seed;
    Runtime rt(cfg);
    // Pictures, sounds and fonts are found through the configured folder: default it to the one
    // beside the program before anything (the renderer included) reads it.
    if (rt.config().resourceDir.empty())
        rt.mutableConfig().resourceDir = rt.service<Files>().folderPath(Folder::Resource);
    // Without it every picture, sound and font is missing: say so once, before any window opens.
    if (!std::filesystem::is_directory(rt.config().resourceDir)) {
        std::cerr << name << ": the resource folder " << rt.config().resourceDir
                  << " is missing; build the game first, or give its folder with --res DIR\n";
        return 1;
    }

    // The window comes up on the render thread while the game starts; the game's first look at the
    // screen's size waits for it.
    if (wantPictures &&
        !startVideo(rt,
                    {.windowed = !opt.headless, .draw = true, .inBackground = true, .driveFrames = true})) {
        std::cerr << name << ": could not start video\n";
        return 1;
    }
    if (app.boot) app.boot(rt, opt);
    // With inBackground set, a successful startVideo() does not yet mean that there is a window; a
    // failure on the render thread is noticed here, after the game has booted. From here on each
    // way out stops video first.
    if (wantPictures && !videoReady(rt)) {
        std::cerr << name << ": could not start video\n";
        stopVideo(rt);
        return 1;
    }

    Pacer pacer;
    // Video pumps the window's events at a frame's first stage and shows the frame at its last. A
    // frame waits for its turn before it starts, so the first one starts at once and nothing waits
    // after the last.
    bool first = true;
    auto frame = [&] {
        if ((!opt.headless || opt.realtime) && !first) pacer.wait();
        first = false;
        rt.step();
    };
    auto shoot = [&](const std::string& path) { return saveScreenshot(rt, path); };

    int code = 0;
    // The script plays to its end before the loop below gets a turn, and its frames count towards
    // the limits: with --frames 100, a script that took 130 frames leaves nothing to run. A failed
    // script only sets the exit code, so a screenshot asked for is still attempted.
    if (!opt.script.empty()) {
        if (!script.run(rt, std::cout, frame, shoot)) code = 1;
    }
    // Frames: as many as asked, up to the screenshot moment, or until the window closes.
    double shotAt = opt.screenshotAtMs;
    // Applies only when neither --at nor --frames is given; with --frames 30 the picture is taken
    // after frame 30.
    if (!opt.screenshot.empty() && shotAt < 0 && opt.frames < 0) shotAt = 1000;
    // An option's behaviour is known only from the game's declarations, so each one given is
    // looked up there by name.
    bool untilQuit = std::any_of(opt.gameOptions.begin(), opt.gameOptions.end(), [&](const auto& given) {
        return std::any_of(app.options.begin(), app.options.end(),
                           [&](const GameOption& o) { return o.name == given.first && o.runsUntilQuit; });
    });
    while (!rt.quitRequested()) {
        // Negative means no limit, so --frames 0 ends before the loop steps a frame.
        if (opt.frames >= 0 && rt.frameCount() >= opt.frames) break;
        // Sixty steps of 1000/60 ms can add up to slightly less than 1000; without the slack the
        // picture would come a frame late. A time from --at ends the run even when no screenshot
        // was asked for.
        if (shotAt >= 0 && rt.now() + 1e-6 >= shotAt) break;
        if (opt.headless && opt.frames < 0 && shotAt < 0 && !untilQuit) break; // nothing asked: done
        frame();
    }
    // Comes before stopVideo(), while what was drawn can still be read. It also runs when the game
    // quit before the chosen moment.
    if (!opt.screenshot.empty() && !shoot(opt.screenshot)) code = 1;
    // Video can fail after videoReady() has passed, so it is asked once more before the exit code
    // is settled.
    if (wantPictures && videoFailed(rt)) {
        std::cerr << name << ": could not start video\n";
        code = 1;
    }
    if (wantPictures) stopVideo(rt);
    return code;
}

} // namespace engine
