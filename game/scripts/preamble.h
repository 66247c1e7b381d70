#pragma once
// "scripts.chapter_preamble", the story opening: the first opening line typed on black, then the
// gallery of the twelve characters one after the other (name, animated sprites, typed description),
// the second line between the young birds and the first predator, the third after the last one, and
// on to the menu through the reloading scene. SKIP and the back key leave at any moment, once.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/sprite.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libUI/button.h"
#include "scripts/class/UI_Chapter.h"
#include "scripts/scene_contract.h"

namespace game {

// One character of the gallery.
struct GalleryRecord {
    std::string key;                 // "birdmale": the display name, the description key and the sheet
    bool isBird = false;             // sheet folder "sheetcharacter" (else "boots")
    int count = 20;                  // frames shown, from the first
    double time = 1200;              // ms for one run through them
    int direction = -1;              // -1: character on the left, description on the right; 1 the reverse
    double scale = 1;                // the sprite's scale, its sign the facing
    std::vector<std::string> values; // display names filling "{1}", "{2}" of the description
    double offsetX = 0, offsetY = 0;
    int numObj = 1;
    bool isAlpha = false; // always fades in, never slides

    // "images/boots/bat_color_sheet": the picture without extension and, with dots, the descriptor.
    std::string imgSheet() const;
};
const std::array<GalleryRecord, 12>& galleryRecords();

class PreambleScene;

// The group of one record: what it shows while its record is on screen.
class RecordGroup : public engine::Group {
  public:
    RecordGroup(PreambleScene& scene, size_t index) : scene_(&scene), index_(index) {}
    void show(std::function<void()> onDone);
    void hide();
    libBmf::TextPtr name, content;
    std::vector<std::shared_ptr<engine::Sprite>> charaters;
    engine::TimerPtr timer; // the description's typing

  private:
    PreambleScene* scene_;
    size_t index_;
};

class PreambleScene : public GameScene, public UI_Chapter::StoryScene {
  public:
    engine::Scope& storyScope() override { return scope(); }
    bool backPressed(engine::Event&) override;

    libBmf::TextPtr content;
    std::vector<std::shared_ptr<RecordGroup>> groupObjects;
    libUI::ButtonPtr btnSkip;
    // The sheet made for the sprite about to be built, per record; emptied once the sprite exists.
    std::array<std::shared_ptr<engine::ImageSheet>, 12> slots;
    std::vector<std::string> lines; // the opening lines
    std::array<std::string, 12> descriptions;
    UI_Chapter::TrailerList sounds;
    // Whether the exit has begun.
    bool isExiting() const { return exiting_; }
    // The record shown last (from 1; 0 before the first).
    int lastRecord() const { return last_; }

    // Reads record i's descriptor afresh and builds its sheet into its slot; false when neither
    // picture can be used.
    bool makeSheet(size_t i);
    engine::TimerPtr after(double ms, std::function<void()> fn, const std::string& name = "");
    engine::TweenPtr tween(const engine::ObjectPtr& obj, engine::TweenOptions opt);
    int random(int a, int b);

  protected:
    void onCreate(const engine::Record&) override;
    void onShow(const engine::Record&) override;
    void onHide() override;

  private:
    void showText(int line, std::function<void()> onDone);
    void galleryStep();
    void showRecord();
    void exit();
    size_t next_ = 1;
    int last_ = 0;
    bool exiting_ = false;
};

} // namespace game
