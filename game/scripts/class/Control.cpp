/*
 * Builds the game-wide popups once, keeps them in a runtime service and passes messages and the
 * back key to them. load also puts two callbacks into the game state, through which other code
 * reaches this module. Before load the box pointers are null, and showMessage and backPressed then
 * do nothing.
 */
#include "scripts/class/Control.h"

#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"

namespace Control {

namespace {
Shared& shared() {
    return rt().service<Shared>();
}
} // namespace

void load() {
    auto& s = shared();
    // A second call would put duplicate boxes on the stage.
    if (s.boxMessage) return;
    auto& stage = rt().stage();
    s.boxComplete = UI_Game::newBoxComplete();
    stage->insert(s.boxComplete);
    s.boxMessage = UI_Game::newBoxMessage({}, {}, 2);
    stage->insert(s.boxMessage);
    s.ModalLoading = UI_Game::newModalLoading();
    stage->insert(s.ModalLoading);
    auto& st = game::state();
    st.controlBackPressed = [] { return backPressed(); };
    st.controlSetOrientation = [](const std::string& o) { setOrientation(o); };
}

bool loaded() {
    auto* s = rt().findService<Shared>();
    // Looks the service up without creating it, so the result may be null.
    return s && s->boxMessage;
}

UI_Game::BoxCompletePtr boxComplete() {
    return shared().boxComplete;
}
UI_Game::BoxMessagePtr boxMessage() {
    return shared().boxMessage;
}
UI_Game::ModalLoadingPtr ModalLoading() {
    return shared().ModalLoading;
}

void showMessage(const std::optional<std::string>& title, const std::optional<std::string>& text,
                 std::optional<int> buttonCount, bool dim, bool hideOnOk, UI_Game::Action onOk,
                 UI_Game::Action onCancel, UI_Game::Action onShown) {
    auto box = boxMessage();
    if (!box) return;
    box->isHideBoxClickOk = hideOnOk;
    box->setButton(buttonCount);
    box->setMessage(title, text);
    box->show(dim, std::move(onOk), std::move(onCancel), std::move(onShown));
}

bool backPressed() {
    auto box = boxMessage();
    // False leaves the back key to the caller; true means it was spent on closing the box.
    if (!box || !box->isShow) return false;
    box->hide({}, true);
    return true;
}

void setOrientation(const std::string&) {}

} // namespace Control
