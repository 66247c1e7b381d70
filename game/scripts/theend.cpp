// "scripts.chapter_theend", the end scene: chapter 10's outro leads here with its music still
// playing. On black it types the two closing lines, fades in "THE END", and goes to the menu with the
// credits open. There is no way to leave it early, and it starts no music of its own.
#include "engine/effects/effects.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/UI_Chapter.h"
#include "scripts/class/chapter_data.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/scene_contract.h"
#include "scripts/story_typing.h"

namespace game {
namespace {
using namespace engine;

class TheEndScene : public GameScene, public UI_Chapter::StoryScene {
  public:
    engine::Scope& storyScope() override { return scope(); }
    bool backPressed(Event&) override { return true; }

    void show(const std::string& phase, const Record& params) override {
        GameScene::show(phase, params);
        if (phase == "will") screenEffects(rt()).fadeIn();
    }

  protected:
    void onCreate(const Record&) override {
        lines_ = chapter_data::entry(global().setting.language, "theend").intro;
        // Chapter 10's music is among the sounds this load releases; it plays on until its channel
        // stops, and only then is it given back.
        UI_Chapter::loadAudiosTrailer(sounds_);
        content_ = newStoryText(view());
        auto& sc = screen();
        textTheEnd_ = libBmf::newText({.text = language::get("txt_theend"),
                                       .font = "UVN ThangVu",
                                       .fontSize = 100.0,
                                       .base = 0.0,
                                       .space = 18.0,
                                       .parent = view()});
        textTheEnd_->x = sc.CX, textTheEnd_->y = sc.CY;
        textTheEnd_->alpha = 0;
    }

    void onShow(const Record&) override {
        showText(1, [this] {
            after(3000, [this] {
                content_->alpha = 0;
                showText(2, [this] { theEnd(); });
            });
        });
    }

  private:
    void showText(int line, std::function<void()> onDone) {
        std::string text = chapter_data::line(lines_, line).value_or("");
        global().timer.set("showTextContent",
                           typeText(*this, content_, text, 25, &sounds_[0], std::move(onDone)));
    }

    void after(double ms, std::function<void()> fn) {
        global().timer.add(rt().timers().performWithDelay(scope(), ms, std::move(fn)));
    }

    void theEnd() {
        rt().tweens().to(scope(), textTheEnd_,
                         {.to = {{Prop::Alpha, 1}},
                          .time = 400,
                          .delay = 2000,
                          .tag = "tran1",
                          .onStart = [this](DisplayObject&) { content_->alpha = 0; },
                          .onComplete = [this](DisplayObject&) { after(1000, [this] { leave(); }); }});
    }

    void leave() {
        UI_Chapter::stopAudiosTrailer();
        Record params{{"isShowCredit", true}};
        auto& scenes = rt().scenes();
        scenes.loadScene("scripts.menu", params);
        screenEffects(rt()).fadeOut(scope(), [params] { rt().scenes().gotoScene("scripts.menu", params); });
    }

    UI_Chapter::TrailerList sounds_{{{.name = "typing_keyboard", .loops = -1}}};
    std::vector<std::string> lines_;
    libBmf::TextPtr content_, textTheEnd_;
};

} // namespace

std::unique_ptr<engine::Scene> makeTheEndScene() {
    return std::make_unique<TheEndScene>();
}

} // namespace game
