/*
 * Reads a plain-text scenario and plays it on a runtime. parse() goes through the text line by
 * line and has parseLine() turn each one into a step; it keeps the whole script or, at the first
 * bad line, no steps at all. run() then walks the steps, feeding input to the runtime and
 * advancing the game through the stepFrame callback, so the caller decides how frames are paced.
 * Steps carry their line number from parsing so that run() can name the line that failed.
 */
#include "engine/app/script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/numbers.h"
#include "engine/runtime/runtime.h"
#include "engine/textfield/text_field.h"

namespace engine {
namespace {

bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // Negative values pass, since a coordinate may be one; the steps that take a time check the
    // sign themselves.
    return end && *end == '\0' && std::isfinite(out);
}

// Parses one non-empty line into a step, or explains what is wrong with it.
bool parseLine(const std::vector<std::string>& w, const std::string& line, ScriptStep& st, std::string& why) {
    const std::string& cmd = w[0];
    // Counts arguments without the command word: "tap 10" has one where two are needed. It must
    // succeed before any w[1] or later is read, because neither nums() nor the code below checks
    // the size again.
    auto need = [&](size_t lo, size_t hi) {
        if (w.size() - 1 < lo || w.size() - 1 > hi) {
            why = "\"" + cmd + "\" takes " +
                  (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                  " arguments, got " + std::to_string(w.size() - 1);
            return false;
        }
        return true;
    };
    // Fills the outputs in order from w[from]: "drag 0 0 100 50 200" gives a 0, b 0, c 100, d 50
    // and ms 200.
    auto nums = [&](size_t from, size_t count, std::initializer_list<double*> outs) {
        size_t i = from;
        for (double* o : outs) {
            if (i >= from + count) break;
            if (!number(w[i], *o)) {
                why = "\"" + w[i] + "\" is not a number";
                return false;
            }
            ++i;
        }
        return true;
    };
    if (cmd == "wait") {
        st.kind = ScriptStep::Wait;
        if (!need(1, 1) || !nums(1, 1, {&st.ms})) return false;
        // The comma sets the message and then yields false, here and in the similar returns below.
        if (st.ms < 0) return why = "a wait cannot be negative", false;
        return true;
    }
    if (cmd == "until") {
        st.kind = ScriptStep::Until;
        if (!need(2, 3)) return false;
        if (w[1] != "scene") return why = "\"until\" waits for a scene: until scene NAME [MS]", false;
        st.word = w[2];
        // Ten seconds unless a third argument overwrites it.
        st.ms = 10000;
        if (w.size() == 4 && !nums(3, 1, {&st.ms})) return false;
        if (st.ms < 0) return why = "a time-out cannot be negative", false;
        return true;
    }
    if (cmd == "tap") {
        st.kind = ScriptStep::Tap;
        return need(2, 2) && nums(1, 2, {&st.a, &st.b});
    }
    if (cmd == "touch") {
        st.kind = ScriptStep::Touch;
        if (!need(3, 4)) return false;
        st.word = w[1];
        if (st.word != "began" && st.word != "moved" && st.word != "ended" && st.word != "cancelled")
            return why = "touch phase must be began, moved, ended or cancelled", false;
        if (!nums(2, 2, {&st.a, &st.b})) return false;
        if (w.size() == 5) {
            double id;
            // Comparing with floor refuses 1.5, and wholeIn refuses what does not fit an int.
            auto whole = number(w[4], id) && id == std::floor(id) ? wholeIn<int>(id, 0) : std::nullopt;
            if (!whole) return why = "touch id must be a whole number from 0", false;
            st.id = *whole;
        }
        return true;
    }
    if (cmd == "drag") {
        st.kind = ScriptStep::Drag;
        if (!need(5, 5) || !nums(1, 5, {&st.a, &st.b, &st.c, &st.d, &st.ms})) return false;
        if (st.ms < 0) return why = "a drag cannot take negative time", false;
        return true;
    }
    if (cmd == "key") {
        st.kind = ScriptStep::Key;
        if (!need(1, 2)) return false;
        st.word = w[1];
        // With no phase given, st.phase stays empty, which run() takes as a full press and
        // release.
        if (w.size() == 3) {
            st.phase = w[2];
            if (st.phase != "down" && st.phase != "up") return why = "key phase must be down or up", false;
        }
        return true;
    }
    if (cmd == "type") {
        st.kind = ScriptStep::Type;
        // The text is the line after the word and one space, inner spaces kept.
        size_t at = line.find("type") + 4;
        // Only blanks can stand before the first word, so the find above hits the command itself.
        // One separator is skipped: "type  hi" with two spaces types " hi". The size check keeps a
        // bare "type" from cutting past the end.
        st.word = at < line.size() ? line.substr(at + 1) : "";
        if (st.word.empty()) return why = "\"type\" takes the text to type", false;
        return true;
    }
    if (cmd == "scene") return st.kind = ScriptStep::Scene, need(0, 0);
    if (cmd == "screenshot") {
        st.kind = ScriptStep::Screenshot;
        if (!need(1, 1)) return false;
        st.word = w[1];
        return true;
    }
    if (cmd == "quit") return st.kind = ScriptStep::Quit, need(0, 0);
    why = "unknown step \"" + cmd + "\"";
    return false;
}

} // namespace

bool Script::parse(const std::string& text, std::string& error) {
    steps_.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::istringstream ws(line);
        std::vector<std::string> words;
        for (std::string w; ws >> w;)
            words.push_back(w);
        // n has already moved on, so blank and comment lines count in error messages. A '#' opens
        // a comment only at the start of a line: after "tap 1 2" it would be an extra argument.
        if (words.empty() || words[0][0] == '#') continue;
        ScriptStep st{};
        st.line = n;
        std::string why;
        if (!parseLine(words, line, st, why)) {
            error = "line " + std::to_string(n) + ": " + why;
            steps_.clear();
            return false;
        }
        steps_.push_back(st);
    }
    return true;
}

bool Script::load(const std::string& path, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    // An empty file puts this stream in a failed state, but str() still returns an empty text,
    // which parses as a script with no steps.
    ss << f.rdbuf();
    return parse(ss.str(), error);
}

bool Script::wantsScreenshots() const {
    for (const auto& s : steps_)
        if (s.kind == ScriptStep::Screenshot) return true;
    return false;
}

// An "until" that is not met ends the script at once with false, while a screenshot that fails
// only spoils the result and later steps still run. A quit requested by the game ends the script
// between steps without making it a failure.
bool Script::run(Runtime& rt, std::ostream& out, const std::function<void()>& stepFrame,
                 const std::function<bool(const std::string&)>& screenshot) const {
    auto frames = [&](double ms) {
        // Rounds to the nearest frame but runs at least one: 100 ms is six frames, and 5 ms rounds
        // to none and becomes one. A wait of 0 does not get here.
        long n = std::max<long>(1, std::lround(ms / Runtime::kFrameMs));
        for (long i = 0; i < n && !rt.quitRequested(); ++i)
            stepFrame();
    };
    bool ok = true;
    for (const auto& s : steps_) {
        if (rt.quitRequested()) break;
        switch (s.kind) {
        case ScriptStep::Wait:
            if (s.ms > 0) frames(s.ms);
            break;
        case ScriptStep::Until: {
            // An overlay counts as reached too: a box shown over a scene is where the next tap goes.
            auto reached = [&] {
                return rt.scenes().currentName() == s.word || rt.scenes().overlayName() == s.word;
            };
            double end = rt.now() + s.ms;
            // The scene is tested before the first frame, so one already showing costs no time.
            // The loop also ends on a time-out or a quit, hence the second test after it; quitting
            // before the scene comes counts as a failure.
            while (!reached() && rt.now() < end && !rt.quitRequested())
                stepFrame();
            if (!reached()) {
                out << "line " << s.line << ": scene " << s.word << " not reached in " << s.ms
                    << " ms (current: " << rt.scenes().currentName() << ")\n";
                return false;
            }
            break;
        }
        case ScriptStep::Tap:
            // The frame between press and release lets the game handle them as two separate
            // moments.
            rt.input().touch("began", s.a, s.b, 0);
            stepFrame();
            rt.input().touch("ended", s.a, s.b, 0);
            stepFrame();
            break;
        case ScriptStep::Touch:
            // Sends one event and runs one frame. Steps with different ids can be interleaved to
            // hold several fingers down.
            rt.input().touch(s.word, s.a, s.b, s.id);
            stepFrame();
            break;
        case ScriptStep::Drag: {
            long n = std::max<long>(1, std::lround(s.ms / Runtime::kFrameMs));
            rt.input().touch("began", s.a, s.b, 0);
            stepFrame();
            for (long i = 1; i <= n; ++i) {
                // t reaches exactly 1 on the last move, so the release does not jump. From x 0 to
                // 100 in 50 ms there are three moves, to about 33.3, 66.7 and 100; press and
                // release add a frame each.
                double t = static_cast<double>(i) / n;
                rt.input().touch("moved", s.a + (s.c - s.a) * t, s.b + (s.d - s.b) * t, 0);
                stepFrame();
            }
            rt.input().touch("ended", s.c, s.d, 0);
            stepFrame();
            break;
        }
        case ScriptStep::Key:
            // "key back" sends down, a frame, up and a frame. "key back down" sends only the
            // press, and the key stays held until a later "key back up".
            if (s.phase.empty() || s.phase == "down") rt.input().key(s.word, "down");
            if (s.phase.empty()) stepFrame();
            if (s.phase.empty() || s.phase == "up") rt.input().key(s.word, "up");
            stepFrame();
            break;
        case ScriptStep::Type:
            rt.service<TextInput>().typeText(s.word);
            stepFrame();
            break;
        case ScriptStep::Scene:
            out << "scene: " << rt.scenes().currentName() << " overlay: " << rt.scenes().overlayName()
                << "\n";
            break;
        case ScriptStep::Screenshot:
            if (!screenshot(s.word)) {
                out << "line " << s.line << ": screenshot " << s.word << " not written\n";
                ok = false;
            }
            break;
        case ScriptStep::Quit:
            // The test at the top of the loop then skips the remaining steps, and the runner's own
            // loop stops on the same request.
            rt.requestQuit();
            break;
        }
    }
    return ok;
}

} // namespace engine
