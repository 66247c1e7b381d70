/*
 * Supplies the scene "activity.activity", a page that shows its name and can be closed.
 * Registration hands the scene manager a factory, so it must come before the scene is opened by
 * name. create fills the view from back to front; the button and the back key both leave through
 * hideOverlay.
 */
#include "activity/standin.h"

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libUI/iconButton.h"
#include "libraries/runtime/runtime.h"

namespace libActivity {
namespace {

// Shows its name over a dark page with a back button in the top-left corner; the back button and
// the back key close it. It tells the scene under it as it comes and goes.
class ActivityOverlay : public engine::Scene {
  public:
    void create(const engine::Record&) override {
        auto& r = rt();
        double w = r.config().contentWidth, h = r.config().contentHeight;
        auto bg = std::make_shared<engine::Rect>(w, h);
        bg->x = w / 2, bg->y = h / 2;
        bg->setFillColor(0.1, 0.12, 0.18, 0.92);
        // Taking every touch keeps the scene beneath from reacting through the page.
        bg->addEventListener("touch", [](engine::Event&) { return true; });
        view()->insert(bg);
        // Without a label the page still gets its back button and can be closed.
        if (auto label = libBmf::newText({.text = "activity.activity", .font = "Arial", .fontSize = 50}))
            label->setPosition(w / 2, h / 2), view()->insert(label);
        auto back = libUI::newIconButton({.name = "back",
                                          .image = "images/button/btn_back.png",
                                          .x = 60,
                                          .y = 60,
                                          .onEvent = [](engine::Event& e) {
                                              if (e.phase == "ended") rt().scenes().hideOverlay();
                                              return true;
                                          }});
        // Inserted after bg so that it lies in front; behind it, bg would take its touches.
        view()->insert(back);
    }
    void show(const std::string& phase, const engine::Record&) override {
        // Acting on "will" alone keeps the parent from being told again in another phase; without
        // a parent nobody is told.
        if (phase == "will" && parentScene()) parentScene()->showOverlay();
    }
    void hide(const std::string& phase) override {
        if (phase == "will" && parentScene()) parentScene()->hideOverlay();
    }
    bool backPressed(engine::Event&) override {
        rt().scenes().hideOverlay();
        return true;
    }
};

} // namespace

void registerActivityOverlay() {
    rt().scenes().registerScene("activity.activity", [] { return std::make_unique<ActivityOverlay>(); });
}

} // namespace libActivity
