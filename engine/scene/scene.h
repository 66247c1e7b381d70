#pragma once
// Scenes by name. A scene is built through its factory, creates its view, and is shown and hidden
// in the phases "will" then "did". Going to a scene: its create runs (unless it was preloaded)
// while the previous one is still current; then old hide "will", new show "will", old hide "did",
// new show "did". Changes asked for during an event are applied at the frame's change point.
//
// Each scene owns a scope (see core/scope.h) for the work it starts: it ends when the scene is
// destroyed (after its destroy() ran and its view was removed), not when it is hidden. A scene that
// is only hidden keeps its timers and listeners; what the game cancels at hide it cancels itself.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/value.h"
#include "engine/display/display.h"

namespace engine {

class SceneManager;

class Scene {
  public:
    virtual ~Scene() = default;
    const GroupPtr& view() const { return view_; }
    // The owner of the scene's timers, tweens, listeners and requests.
    Scope& scope() { return scope_; }
    const std::string& sceneName() const { return name_; }
    // The scene under an overlay (null for a full scene).
    Scene* parentScene() const { return parent_; }
    bool isOverlay() const { return overlay_; }

    virtual void create(const Record& params) {}
    virtual void show(const std::string& phase, const Record& params) {}
    virtual void hide(const std::string& phase) {}
    virtual void destroy() {}
    // The operations the game's global listeners call.
    virtual bool backPressed(Event& e) { return false; }
    virtual void orientationChange(Event& e) {}
    // Hooks offered only by scenes that have them.
    virtual bool hasPauseGame() const { return false; }
    virtual void pauseGame(Event&) {}
    virtual void resumeGame(Event&) {}
    virtual void exitGame(Event&) {}
    virtual void showOverlay() {}
    virtual void hideOverlay() {}

  private:
    friend class SceneManager;
    GroupPtr view_;
    std::string name_;
    Scene* parent_ = nullptr;
    bool overlay_ = false, created_ = false, shown_ = false;
    Scope scope_;
};

struct OverlayOptions {
    bool isModal = false;
    Record params;
};

class SceneManager {
  public:
    using Factory = std::function<std::unique_ptr<Scene>()>;
    // root holds the scene views, then the overlay view above them.
    explicit SceneManager(GroupPtr root);
    ~SceneManager();

    void registerScene(const std::string& name, Factory factory);
    bool isRegistered(const std::string& name) const { return factories_.count(name) != 0; }

    // Preloads at once: builds the scene (anew when it was built but never shown) and runs create.
    bool loadScene(const std::string& name, const Record& params = {});
    // Queued to the change point of the frame.
    void gotoScene(const std::string& name, const Record& params = {});
    void showOverlay(const std::string& name, OverlayOptions opt = {});
    void hideOverlay();
    // Removes a scene that is not current (hidden or only preloaded): destroy, then its view.
    void removeScene(const std::string& name);

    std::string currentName() const;
    std::string previousName() const { return previous_; }
    std::string overlayName() const;
    Scene* current() const { return current_; }
    Scene* overlay() const { return overlay_.get(); }
    Scene* find(const std::string& name) const;
    bool overlayIsModal() const { return overlayModal_; }
    // During a change of scene: the scene being entered (its create and the old scene's hide see it).
    const std::string& incomingName() const { return incoming_; }
    // Told the name of a scene while its create runs, and "" after (timers and tweens get stamped).
    std::function<void(const std::string&)> onBuilding;

    // Applies queued changes; called by the runtime at the frame's change point (and may be called
    // by tests). Returns whether anything changed.
    bool applyPending();

  private:
    struct Pending {
        enum Kind { Goto, ShowOverlay, HideOverlay, Remove } kind;
        std::string name;
        Record params;
        bool modal = false;
    };
    std::unique_ptr<Scene> build(const std::string& name);
    void doGoto(const std::string& name, const Record& params);
    void doShowOverlay(const std::string& name, const Record& params, bool modal);
    void doHideOverlay();
    void doRemove(const std::string& name);
    // The end of a scene taken out of the manager: destroy, its view, then its work.
    static void takeDown(Scene& s);
    static void dispose(std::unique_ptr<Scene> s);

    GroupPtr root_, scenesLayer_, overlayLayer_;
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::unique_ptr<Scene>> scenes_; // built full scenes
    Scene* current_ = nullptr;
    std::unique_ptr<Scene> overlay_;
    bool overlayModal_ = false;
    std::string previous_, incoming_;
    std::vector<Pending> pending_;
};

} // namespace engine
