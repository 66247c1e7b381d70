#pragma once
// The cut-scene toolkit: the pictures, scrolling layers and shots built from shot layouts, the
// sweat-drop loop, the SKIP button, the subtitle bar, the once-only exit of a story scene and its
// trailer sounds. Every tween it starts carries "tran1" and every timer goes into the shared timer
// list, so the hide of the scene that owns them ends them.
//
// The story scene that owns the work is named in each call (StoryScene): its exit flag is the one
// its sounds look at, whichever scene is current, and its scope owns the timers.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/particles/emitter.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libUI/button.h"
#include "scripts/class/UI_Chapter_layout.h"

namespace UI_Chapter {

using Action = std::function<void()>;

// What the toolkit needs of the story scene that uses it.
struct StoryScene {
    virtual ~StoryScene() = default;
    bool isGotoScene = false;  // the exit has begun (set by gotoScene only, never cleared)
    std::string gotoSceneName; // where the exit leads ("" the level, through the reloading scene)
    virtual engine::Scope& storyScope() = 0;
};

// A piece of a cut-scene picture (or its one picture), with its rest pose.
class ChapterImage : public engine::Image {
  public:
    ChapterImage(std::string path, double w, double h) : Image(std::move(path), w, h) {}
    double dx = 0, dy = 0, dxScale = 1, dyScale = 1;
    const LayoutRecord* data = nullptr; // the component record; null for a record's single picture
};
using ChapterImagePtr = std::shared_ptr<ChapterImage>;

// A cut-scene picture: a group at the record's centre made of its components.
class ChapterPicture : public engine::Group {
  public:
    double dx = 0, dy = 0, dxScale = 1, dyScale = 1;
    std::vector<ChapterImagePtr> components;
    const LayoutRecord* data = nullptr;
    int idPara = 0;              // layer items: the layer number
    std::optional<double> speed; // layer items: pixels per frame
    // Starts the components' loops and, after delay ms, the record's own tween.
    void play(double delay = 0);
};
using PicturePtr = std::shared_ptr<ChapterPicture>;

// extension: ".png" for pictures, ".jpg" for backgrounds.
PicturePtr newObject(const engine::GroupPtr& parent, const LayoutRecord& record,
                     const std::string& extension = ".png");

// The background pictures and scrolling layers of a shot.
class BackgroundLayerSet {
  public:
    std::vector<PicturePtr> backgrounds;
    std::map<int, engine::GroupPtr> groupParallax; // 1..4, only the layers the layout has
    std::vector<PicturePtr> parallaxs;             // every layer item, copies included
    std::weak_ptr<engine::Group> group;            // the shot it lies in
    // Moves the items of the listed layers every frame (none or empty: every layer).
    void start(const std::vector<int>& layers = {});
    void stop();
    void toFront();
    bool isStarted() const { return started_; }
    // One frame of movement (the frame hook runs it).
    void step();

  private:
    std::vector<int> allowed_;
    bool started_ = false;
    engine::Scope scope_;
};
using LayerSetPtr = std::shared_ptr<BackgroundLayerSet>;

LayerSetPtr newBackroundParallax(const engine::GroupPtr& group, const LayoutPtr& layout, int copies = 1);

using Names = std::variant<std::monostate, std::string, std::vector<std::string>>;

// A shot: hidden when built; its pictures in drawing order.
class Shot : public engine::Group {
  public:
    LayoutPtr layout;
    LayerSetPtr parallax;
    engine::GroupPtr groupOtherObj2, groupBird, groupOtherObj1;
    std::map<std::string, PicturePtr> otherObj2, otherObj1;
    std::vector<PicturePtr> birds; // index 0 is bird 1; null where the record was unusable
    // Chapter fields: the pages (start[1] ... start[5]) and a shot's emitter.
    std::map<int, std::function<void(Action)>> start;
    engine::EmitterPtr particle;

    // Bird i (from 1), or null.
    PicturePtr bird(int i) const;
    PicturePtr object(int layer, const std::string& name) const;
    // Zoom to z keeping the screen point (cx, cy) fixed; with a duration a tween (forever, there and
    // back, with pulse), else at once with no completion.
    void scale(double z, double cx, double cy, std::optional<double> duration = {}, Action onComplete = {},
               bool pulse = false);
    void showBirds(const std::optional<std::vector<int>>& list = {});
    void hideOtherObject(std::optional<int> layer = {});
    void showOtherObject(std::optional<int> layer = {}, const Names& names = {},
                         std::optional<double> time = {}, Action onComplete = {});

  private:
    // Every object of layer 1, 2 or (none) both at once.
    void setObjectsAlpha(std::optional<int> layer, double a);
};
using ShotPtr = std::shared_ptr<Shot>;

ShotPtr newGroupScene(const engine::GroupPtr& view, const LayoutPtr& layout, int copies = 1);

// Drops the picture from y = dy to dy + distance, fading out, in time ms, and again, forever.
void moveSweat(const ChapterImagePtr& picture, double time, double distance);

// The SKIP button at the top-right corner; without a handler, a release on it clicks, disables it
// and leaves the scene.
// With no handler the default action leaves, keeping channel 1 playing when `keepMusic` is set.
libUI::ButtonPtr newButtonSkip(const engine::GroupPtr& parent, StoryScene& scene,
                               std::function<bool(engine::Event&)> handler = {}, bool keepMusic = false);
// Presses a button as the game does itself (the back key): an "ended" without coordinates.
void pressButton(const libUI::ButtonPtr& button);

// The black bar across the bottom of the screen with the subtitle.
class TextTrailer : public engine::Group {
  public:
    std::shared_ptr<engine::Rect> bg;
    libBmf::TextPtr text;
    // A missing line leaves the shown one.
    void setText(const std::optional<std::string>& line);
};
using TextTrailerPtr = std::shared_ptr<TextTrailer>;

TextTrailerPtr newGroupTextTrailer(const engine::GroupPtr& parent);

// The exit of a story scene, once per visit: trailer sounds stopped, channel 1 faded out (unless
// keepMusic), then the overlay "scripts.complete" at once, or a fade to the follow-up or to the level.
void gotoScene(StoryScene& scene, bool keepMusic = false);

// Trailer sounds.
struct TrailerEntry {
    std::string name;
    bool isBackground = false; // a music entry (channel 1, looping)
    int loops = 0;             // sound entries: extra plays, -1 forever
    double delay = 0;          // sound entries: ms before the start
};
using TrailerGroup = std::vector<TrailerEntry>;
using TrailerList = std::vector<TrailerGroup>;

// Releases the sounds of the previous load and loads the list's whole, from
// "audio/<folder>/trailer/[<sub>/]<name><ext>".
void loadAudiosTrailer(const TrailerList& list, std::optional<int> subFolder = {});
void playAudiosTrailer(StoryScene& scene, const TrailerGroup* group);
void stopAudiosTrailer();

// The toolkit's state for the run (tests read it).
struct TrailerState : engine::Service {
    explicit TrailerState(engine::Runtime&) {}
    std::map<std::string, engine::SoundHandle> loaded; // null: the file could not be loaded
    std::map<std::string, std::vector<int>> playing;   // channels started per name
};
TrailerState& trailerState();

} // namespace UI_Chapter
