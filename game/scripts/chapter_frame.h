#pragma once
// What every chapter scene shares: the two parts (intro 1, outro 2), the shots built from their
// layouts, the subtitle bar, the SKIP button, the black cover, the 200 ms start, the chain of
// pages and the hand-on between them, the back key, and the teardown at hide.
//
// A chapter says what its parts hold (plan) and sets its pages on the shots (setUpPart). The frame
// plays page k's trailer group when it starts the k-th page of the chain and stops the trailer
// sounds when a page calls its completion; a page only shows, moves and times.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "scripts/class/UI_Chapter.h"
#include "scripts/class/chapter_data.h"
#include "scripts/scene_contract.h"

namespace game {

// How the chain reaches a page from the one before it.
enum class HandOn { Same, Cut, ThroughBlack, ThroughBlackSameShot, CrossFade };

struct ShotPlan {
    std::string layout; // module "scripts.chapter_data.<layout>"
    int copies = 1;
    std::optional<double> zoom;         // at build, about (zoomX, zoomY)
    std::optional<double> zoomX, zoomY; // default: the screen centre
};

struct PagePlan {
    int shot = 1; // from 1
    int page = 1; // the shot's start<page>
    HandOn via = HandOn::Cut;
};

struct PartPlan {
    std::vector<ShotPlan> shots;
    UI_Chapter::TrailerList sounds; // group k for the k-th page played
    std::vector<PagePlan> pages;
    bool keepMusic = false;
};

class ChapterFrame : public GameScene, public UI_Chapter::StoryScene {
  public:
    explicit ChapterFrame(int number) : number_(number) {}
    engine::Scope& storyScope() override { return scope(); }
    bool backPressed(engine::Event&) override;
    void show(const std::string& phase, const engine::Record& params) override;
    // Gives back the textures of the chapters' pictures.
    void destroy() override;

    int part = 1;
    std::vector<UI_Chapter::ShotPtr> groupScene;
    UI_Chapter::TextTrailerPtr groupTextTrailer;
    libUI::ButtonPtr btnSkip;
    std::shared_ptr<engine::Rect> bgModal;
    chapter_data::StoryLines lines;
    // The k-th page played so far (from 1; 0 before the first).
    int pagesPlayed() const { return played_; }
    // Whether every layout of the part could be used.
    bool partUsable() const { return usable_; }

  protected:
    // The chapter's two parts.
    virtual PartPlan plan(int part) = 0;
    // Sets the pages (and any pictures of the chapter's own) on the built shots.
    virtual void setUpPart(int part) = 0;

    // For pages: shot i (from 1), a line of the part's list on the subtitle bar, a one-shot timer in
    // the shared list, a "tran1" tween owned by the scene.
    UI_Chapter::ShotPtr shot(int i) const;
    void setLine(int i);
    engine::TimerPtr after(double ms, std::function<void()> fn);
    engine::TweenPtr tween(const engine::ObjectPtr& obj, engine::TweenOptions opt);
    // Fades an object of a shot in and then goes on; an object the shot lacks counts as shown at once
    // (the toolkit would never call `then`, and the page would stall).
    void fadeIn(const UI_Chapter::ShotPtr& s, int layer, const std::string& name, double ms,
                UI_Chapter::Action then);
    // A picture of the chapter's own put into a bird of a shot (so it moves and hides with it), at
    // (x, y) in the bird's space with its pivot (ax, ay); behind the bird's pictures with toBack.
    struct AddedPicture {
        const char* picture; // under images/chapter/, without ".png"
        double w, h, ax, ay, x, y;
        bool toBack = false;
    };
    static UI_Chapter::ChapterImagePtr addPicture(const UI_Chapter::PicturePtr& bird, const AddedPicture& a);
    // Turns the shot's "effect_light2" (front objects) round from 0 every 7000 ms, forever.
    void spinLight(const UI_Chapter::ShotPtr& s);
    // Plays every object of both layers (the ones pages can address).
    static void playObjects(const UI_Chapter::ShotPtr& s);
    // A random whole number from a to b, both included.
    int random(int a, int b);

    void onCreate(const engine::Record& params) override;
    void onShow(const engine::Record& params) override;
    void onHide() override;

  private:
    void runPage(size_t index);
    void handOn(size_t next);
    void showOnly(int shotIndex);
    int number_;
    PartPlan plan_;
    int played_ = 0;
    bool usable_ = true;
};

// The chapter scenes, each with its own pages.
std::unique_ptr<engine::Scene> makeChapter1Scene();
std::unique_ptr<engine::Scene> makeChapter2Scene();
std::unique_ptr<engine::Scene> makeChapter3Scene();
std::unique_ptr<engine::Scene> makeChapter4Scene();
std::unique_ptr<engine::Scene> makeChapter5Scene();
std::unique_ptr<engine::Scene> makeChapter6Scene();
std::unique_ptr<engine::Scene> makeChapter8Scene();
std::unique_ptr<engine::Scene> makeChapter9Scene();
std::unique_ptr<engine::Scene> makeChapter10Scene();

} // namespace game
