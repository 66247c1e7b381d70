#pragma once
// The game's pop-up boxes and the pieces the playing screens share. Every box is a group at the
// screen centre over a full-screen dark backdrop that swallows every touch and tap; it is not drawn
// until shown, raises global.isShowPopup while up (one flag: any box's hide clears it) and tags its
// animations "tran_box". A box cancels only its own animations, never every "tran_box".
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libUI/libUI.h"

namespace libUI {
class UIBar;
}

namespace UI_Game {

using Action = std::function<void()>;
inline constexpr const char* kBoxTag = "tran_box";

class PopupBox : public engine::Group {
  public:
    std::shared_ptr<engine::Rect> bg;
    engine::GroupPtr view;
    bool isShow = false;
    std::string orientation, language; // empty when built: the first call always counts as a change

    virtual void setOrientation(const std::string& o);
    virtual void setLanguage();
    // Cancels the animations of this box (and of everything in it).
    void destroy();

    // Centre of the screen, hidden, backdrop of the given alpha and an empty view.
    void buildBase(double bgAlpha);
    // Cancels every animation of the box's own objects.
    void cancelOwnTweens();

  protected:
    engine::TweenPtr tween(const engine::ObjectPtr& obj, engine::TweenOptions opt);
    // The pop-in every centred box shares: the backdrop fades in while the view grows from 1 % of
    // its rest scale with a little overshoot. `starting` runs once the box is up and about to move;
    // at the end the box counts as shown and `done` runs.
    void popIn(const std::function<void()>& starting, std::function<void()> done);
};

// The panel the level-complete and game-over boxes are made from.
class BoxTemplate : public PopupBox {
  public:
    std::shared_ptr<engine::Image> frame, frametitle;
    libBmf::TextPtr title, labelScore, textScore, labelHighScore, textHighScore;
    Action _show, _hide, _setLanguage, _setOrientation;

    void show(Action onShown = {});
    void hide(std::optional<double> time = {}, Action onHidden = {});
    void setOrientation(const std::string& o) override;
    void setLanguage() override;

  protected:
    friend void buildTemplate(BoxTemplate& box);
};
// Builds the template's backdrop, frame, title and score rows into a box (the derived boxes too).
void buildTemplate(BoxTemplate& box);
using BoxTemplatePtr = std::shared_ptr<BoxTemplate>;

class BoxMessage : public PopupBox {
  public:
    std::shared_ptr<engine::Rect> bgframe;
    std::shared_ptr<engine::Image> frame;
    libBmf::TextPtr title, message;
    libUI::ButtonPtr btnOk, btnCancel;
    bool isHideBoxClickOk = true;
    Action onOk, onCancel;

    void setMessage(const std::optional<std::string>& title, const std::optional<std::string>& text,
                    std::optional<double> size = {});
    void setButton(std::optional<int> count, std::optional<int> which = {});
    void show(bool dim, Action onOk = {}, Action onCancel = {}, Action onShown = {});
    void hide(Action onHidden = {}, bool runCallback = false);
    void setLanguage() override;

  private:
    friend std::shared_ptr<BoxMessage> newBoxMessage(const std::optional<std::string>&,
                                                     const std::optional<std::string>&, std::optional<int>);
    bool press(engine::Event& e);
};
using BoxMessagePtr = std::shared_ptr<BoxMessage>;

class IconLoading : public engine::Group {
  public:
    std::shared_ptr<engine::Image> icon;
    bool isShow = false;
    void show(int iterations = 0, Action onComplete = {});
    void hide();
    void setScale(std::optional<double> sx, std::optional<double> sy);
    void setPosition(std::optional<double> px, std::optional<double> py);
};
using IconLoadingPtr = std::shared_ptr<IconLoading>;

class ModalLoading : public engine::Group {
  public:
    std::shared_ptr<engine::Rect> bg;
    IconLoadingPtr groupIcon;
    libBmf::TextPtr text;
    engine::TimerPtr shownTimer; // kept out of the shared list: a scene change must not drop it
    void show(const std::optional<std::string>& text = {}, Action onShown = {}, double delay = 0);
    void hide();
    void setScale(std::optional<double> sx, std::optional<double> sy);
    void setPosition(std::optional<double> px, std::optional<double> py);
};
using ModalLoadingPtr = std::shared_ptr<ModalLoading>;

// The level-complete box: stars, scores, the turning light and next / replay / close.
class BoxComplete : public BoxTemplate {
  public:
    std::shared_ptr<engine::Container> container;
    std::shared_ptr<engine::Image> effectLight, bgbox, bird;
    std::shared_ptr<engine::Image> stars_empty[3], stars[3];
    libUI::ButtonPtr btnClose, btnReplay, btnNext;
    bool isChosen = false; // one choice per show
};
using BoxCompletePtr = std::shared_ptr<BoxComplete>;

class BoxGameover : public BoxTemplate {
  public:
    std::shared_ptr<engine::Image> bgbox, light1, bird, light2;
    libUI::ButtonPtr btnClose, btnReplay;
    bool isChosen = false;
};
using BoxGameoverPtr = std::shared_ptr<BoxGameover>;

// Buttons that drop in from above the screen: the pause box and the tester panel.
class DropBox : public PopupBox {
  public:
    void show(Action onShown = {});
    void hide(Action onHidden = {});

  protected:
    std::vector<libUI::ButtonPtr> dropping_; // the buttons that drop, in order
    std::vector<libUI::ButtonPtr> all_;      // every button the box enables and disables
    virtual void beforeShow() {}
    virtual void enableOnShown();
};

class BoxPause : public DropBox {
  public:
    libUI::ButtonPtr btnResume, btnReplay, btnMenu;
    Action onResume;
    void press(const std::string& name);

  private:
    friend std::shared_ptr<BoxPause> newBoxPause(Action);
};
using BoxPausePtr = std::shared_ptr<BoxPause>;

class BoxUnlock : public DropBox {
  public:
    libUI::ButtonPtr btnLifeInfinite, btnUnlockLevel, btnImmortal, btnBack;
    void press(const std::string& name);
    // Whether a switch's effect is already in force.
    bool inForce(const std::string& name) const;

  protected:
    void beforeShow() override;
    void enableOnShown() override;
    friend std::shared_ptr<BoxUnlock> newBoxUnlock();
};
using BoxUnlockPtr = std::shared_ptr<BoxUnlock>;

class BoxSaveme : public PopupBox {
  public:
    std::shared_ptr<engine::Rect> bgframe;
    std::shared_ptr<engine::Image> frame;
    libBmf::TextPtr title, numCoin;
    engine::GroupPtr groupCoin;
    std::shared_ptr<engine::Image> iconCoin; // the coin's second frame; none without a coin record
    std::shared_ptr<libUI::UIBar> bar;
    libUI::ButtonPtr btnSkip;
    Action onContinue, onSkip;
    void show(int count, Action onShown = {});
    void hide(Action onHidden = {});
};
using BoxSavemePtr = std::shared_ptr<BoxSaveme>;

IconLoadingPtr newIconLoading(double size = 70);
ModalLoadingPtr newModalLoading();
BoxTemplatePtr newBoxTemplate();
BoxMessagePtr newBoxMessage(const std::optional<std::string>& title = {},
                            const std::optional<std::string>& text = {}, std::optional<int> buttonCount = {});
BoxCompletePtr newBoxComplete();
BoxGameoverPtr newBoxGameover();
BoxPausePtr newBoxPause(Action onResume);
BoxSavemePtr newBoxSaveme(Action onContinue, Action onSkip);
BoxUnlockPtr newBoxUnlock();

// Fades out and goes through the reloading scene to what "next", "replay" or "close" leads to.
void choose(const std::string& name);
// Shared by the boxes: the click on channel 2, stopping what plays there.
void playClick();
// A text button of the boxes: transparent 235 x 90 area, white frame picture, black label.
libUI::ButtonPtr newFrameButton(const std::string& name, const std::string& text, double x, double y,
                                std::function<bool(engine::Event&)> onEvent);

} // namespace UI_Game
