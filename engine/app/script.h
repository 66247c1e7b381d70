#pragma once
// Plain-text scenario scripts, one step a line, in content coordinates and engine time:
//   wait MS | until scene NAME [MS] | tap X Y | touch began|moved|ended X Y [ID]
//   drag X1 Y1 X2 Y2 MS | key NAME [down|up] | type TEXT | scene | screenshot FILE | quit
// "type" types the rest of its line into the field that has the keyboard focus (nothing without one).
// "until scene" runs frames until NAME is the current scene or the overlay shown; when MS of game time
// (default 10000) pass first, the run fails there and the steps after it do not run. Blank lines and lines
// starting with '#' are skipped. The whole script is checked before any step runs; a bad line is reported
// with its number and the reason.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class Runtime;

struct ScriptStep {
    enum Kind { Wait, Until, Tap, Touch, Drag, Key, Type, Scene, Screenshot, Quit } kind;
    int line = 0;
    std::string word;  // touch phase, key name, typed text, scene name, file
    std::string phase; // key phase ("" = down then up)
    double a = 0, b = 0, c = 0, d = 0, ms = 0;
    int id = 0;
};

class Script {
  public:
    // Returns false and sets error ("line N: reason") on the first bad line.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);
    const std::vector<ScriptStep>& steps() const { return steps_; }
    bool wantsScreenshots() const;

    // Plays the steps on the runtime. Frames run through stepFrame (the runner draws there).
    // "scene" prints to out, and so does a failed step. Returns false when a step failed (a
    // screenshot not written, a scene not reached in time).
    bool run(Runtime& rt, std::ostream& out, const std::function<void()>& stepFrame,
             const std::function<bool(const std::string&)>& screenshot) const;

  private:
    std::vector<ScriptStep> steps_;
};

} // namespace engine
