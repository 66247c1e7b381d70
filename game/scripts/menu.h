#pragma once
// "scripts.menu": the hub every road passes through. Behind its panels lives a small world read
// from "data.menu" (layered sky, terrain, the hero and four predators wandering under a sky whose
// colour steps on); in front, the main panel (level carousel, info panel, corner buttons) and the
// settings panel. The world is built in menu_world.cpp, the main panel and the scene's life in
// menu_panel.cpp, the settings panel in menu_settings.cpp.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "libraries/libUI/libUI.h"
#include "scripts/class/Objects.h"
#include "scripts/class/Objects_flight.h"
#include "scripts/class/UI_Game_scenery.h"
#include "scripts/scene_contract.h"

namespace game {

// The sky colours the odd backdrop layers step through, in order.
inline constexpr const char* kSkyColours[] = {"d47920", "00b4e8", "00aaa9", "e2ffaf", "f5c489",
                                              "01ce61", "6c8764", "6155cd", "90c4ef", "d2a677"};
inline constexpr double kSkyStepMs = 8000;
// A touch that moves further than this sideways leaves a button for the carousel.
inline constexpr double kHandOverPx = 30;

// One of the four animals that wander the menu's world.
struct MenuPredator {
    Objects::SpritePtr sprite;
    int type = 0;
    bool overhead = false; // flies; else walks the ground line
    double widthShape = 0, heightShape = 0, xShape = 0, yShape = 0;
    double dxScale = 1, dyScale = 1;
    int signDefault = 1, signDirection = 1;
    double velocity = 0.15; // px per ms
    void setDirection(double x);
};

// The texts under the carousel for one level card.
struct MenuInfo {
    engine::GroupPtr group;
    libBmf::TextPtr labelLevel, textLevel, labelStar, textStar, textX;
    std::shared_ptr<engine::Image> iconStar;
};

struct MenuCard {
    libUI::ButtonPtr button;
    int index = 0, id = 0;
    bool isFirstFrame = false, isLastFrame = false, isActive = false;
    std::shared_ptr<engine::Image> screenShoot, frame;
    engine::ObjectPtr iconLock;
    MenuInfo info;
    void setLock(bool locked);
};

class MenuScene : public GameScene {
  public:
    bool backPressed(engine::Event& e) override;
    void show(const std::string& phase, const engine::Record& params) override;
    void hide(const std::string& phase) override;
    void showOverlay() override;
    void hideOverlay() override;
    // Every text of both panels in the language of the setting, when it differs from the last.
    void setLanguage();
    // The badge on the activity button: none changes nothing; a number above 0 shows (99+ above
    // 99); anything else hides it.
    void setNotification(const std::optional<engine::Value>& count);

    // ---- The world (menu_world.cpp) ----
    nlohmann::json backdrop;
    double W = 0, H = 0;
    int skyIndex = 0;
    std::map<int, UI_Game::ParallaxLayerPtr> groupParallaxs;
    engine::GroupPtr groupGameView, groupPhysics;
    double prevX = 0, prevY = 0;
    Objects::FlightBirdPtr bird;
    std::vector<MenuPredator> boots;
    std::vector<engine::ObjectPtr> objects;
    void cameraStep();

    // ---- The main panel (menu_panel.cpp) ----
    engine::GroupPtr groupMenu, groupTitle, groupInfo, groupNav;
    libBmf::TextPtr title;
    libUI::SlideViewPtr slideView;
    libUI::ButtonPtr btnPrev, btnNext, btnSetting, btnActivity, btnFacebook;
    std::vector<engine::ObjectPtr> dots;
    engine::ObjectPtr navSelected;
    std::vector<MenuCard> levels;
    engine::GroupPtr groupNotification;
    libBmf::TextPtr notificationNum;

    // ---- The settings panel (menu_settings.cpp) ----
    engine::GroupPtr groupSettings;
    libUI::ButtonTwoTextPtr btnMusic, btnSound;
    libUI::ButtonPtr btnLanguage, btnReset, btnAbout, btnBack;
    void setSoundLabels();

    std::string language;
    bool creditsOnEntry = false;
    engine::GroupPtr rememberedPanel;
    bool isLeaving = false; // a card started the fade that leaves the menu

  protected:
    void onCreate(const engine::Record& params) override;

  private:
    // menu_world.cpp
    void buildWorld();
    void skyStep();
    void wanderFlying(const engine::ObjectPtr& obj, double speed, std::function<void(double)> face);
    void wanderGround(MenuPredator& p);
    void startWanders();
    // menu_panel.cpp
    void buildMainPanel();
    void buildCard(int i, int n);
    void onChange(const libUI::SlideChange& e);
    bool press(libUI::UIButton& b, engine::Event& e);
    void action(libUI::UIButton& b);
    void pressCard(const MenuCard& card);
    void mainPanelIn(std::function<void()> done = {});
    void mainPanelOut(std::function<void()> done = {});
    // Both panels take no touch while they change (from the press until isShowPopup is cleared).
    void setPanelsEnabled(bool on);
    void panelChange(std::function<void(std::function<void()>)> change);
    void askUnread();
    void refreshCards();
    // Gives the button the menu's handler.
    libUI::ButtonPtr wire(libUI::ButtonPtr b);
    libUI::ButtonPtr cornerButton(const std::string& name, const std::string& image, double x, double y,
                                  double w = 84, double h = 85);
    // menu_settings.cpp
    void buildSettings();
    std::vector<libUI::ButtonPtr> wideButtons() const;
    void settingsIn(std::function<void()> done = {});
    void settingsOut(std::function<void()> done = {});
    void settingsAction(const std::string& name);
    void resetData();

    bool isShowCredit_ = false;
    bool inputOpen_ = true;
    engine::ListenerId cameraListener_ = 0;
    engine::Scope cameraScope_;
};

} // namespace game
