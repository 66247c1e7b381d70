/*
 * Connects libActivity's social login to the shared loading cover and message box. install()
 * registers loginWithPrompts, which fills one set of callbacks and starts the login; from then on
 * control returns only through those callbacks, and they share no state beyond the cover and the
 * box they show and hide.
 */
#include "scripts/class/activityPrompts.h"

#include "activity/Facebook.h"
#include "activity/libActivity.h"
#include "scripts/class/Control.h"
#include "scripts/class/language.h"

namespace activityPrompts {
namespace {

void hideLoading() {
    if (auto cover = Control::ModalLoading()) cover->hide();
}

// The shared message box with one button, over a dimmed screen.
void showBox(const std::string& titleKey, const std::string& text, double size, UI_Game::Action onOk,
             UI_Game::Action onCancel, int which) {
    // With no box nothing is shown, and neither onOk nor onCancel runs.
    auto box = Control::boxMessage();
    if (!box) return;
    box->isHideBoxClickOk = true;
    box->setButton(1, which);
    // The title is a language key looked up here, while text must arrive already translated.
    box->setMessage(language::get(titleKey), text, size);
    box->show(true, std::move(onOk), std::move(onCancel));
}

} // namespace

void loginWithPrompts(const std::string& type, std::function<void()> onOk) {
    libActivity::LoginOptions o;
    o.type = type;
    // type is copied, since a callback kept after this call would outlive the reference.
    o.began = [type] {
        if (auto cover = Control::ModalLoading())
            cover->show(type == "auto" ? std::optional(language::get("txt_facebookconnect")) : std::nullopt);
    };
    o.login_device = [](const std::string& uri, const std::string& code) {
        hideLoading();
        // One CANCEL, centred; it and the back key stop the polling.
        showBox(
            "txt_login_facebook", language::get("go_to_facebook_device", {uri, code}), 85, {},
            [] { Facebook::cancelLoginDevice(); }, 2);
    };
    o.success = [] {
        if (auto box = Control::boxMessage(); box && box->isShow) box->hide();
    };
    o.ended = [onOk](const std::string& t) {
        hideLoading();
        if (t == "success") showBox("txt_success", language::get("login_success"), 110, onOk, {}, 1);
    };
    o.logout = [] { hideLoading(); };
    // t is a language key; get() turns an unknown one into an empty message.
    o.error = [](const std::string& t) {
        hideLoading();
        showBox("txt_error", language::get(t), 110, {}, {}, 1);
    };
    libActivity::loginFacebook(o);
}

void install() {
    libActivity::setLoginWithPrompts(
        [](const std::string& type, std::function<void()> onOk) { loginWithPrompts(type, std::move(onOk)); });
}

} // namespace activityPrompts
