#pragma once
// The shared boxes, built once while the game modules load and drawn over every scene and overlay
// for the whole run: the level-complete box, the message box and the loading cover (topmost).
#include <optional>
#include <string>

#include "scripts/class/UI_Game.h"

namespace Control {

struct Shared : engine::Service {
    explicit Shared(engine::Runtime&) {}
    UI_Game::BoxCompletePtr boxComplete;
    UI_Game::BoxMessagePtr boxMessage;
    UI_Game::ModalLoadingPtr ModalLoading;
};

// Builds the three boxes on the stage (once) and answers the global back-key and orientation hooks.
void load();
bool loaded();
UI_Game::BoxCompletePtr boxComplete();
UI_Game::BoxMessagePtr boxMessage();
UI_Game::ModalLoadingPtr ModalLoading();

// Configures and shows the shared message box; a missing title, text or count keeps the current one.
void showMessage(const std::optional<std::string>& title, const std::optional<std::string>& text,
                 std::optional<int> buttonCount, bool dim, bool hideOnOk, UI_Game::Action onOk = {},
                 UI_Game::Action onCancel = {}, UI_Game::Action onShown = {});
// Closes the shown message box as if its cancel button had been pressed; false when none is shown.
bool backPressed();
// The shared boxes keep their layout.
void setOrientation(const std::string& orientation);

} // namespace Control
