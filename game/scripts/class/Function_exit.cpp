// The button click every screen plays, and the quit confirmation.
#include "libraries/runtime/runtime.h"
#include "scripts/class/Control.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"

namespace Function {

void playClick() {
    auto& audio = game::global().audio;
    auto it = audio.find("click");
    playSound(it == audio.end() ? engine::SoundHandle{} : it->second, libAudio::PlayOptions{.channel = 2},
              true);
}

void Exit() {
    auto box = Control::boxMessage();
    if (game::global().isShowPopup || (box && box->isShow)) return;
    playClick();
    // OK ends the app at once with the box still up; nothing needs saving, every save file is current.
    Control::showMessage(
        language::get("txt_quitgame"), language::get("exit"), 2, true, false, [] { rt().requestQuit(); },
        [] {});
}

} // namespace Function
