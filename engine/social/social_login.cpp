/*
 * Picks the answer to a login at once but only queues it, so the listener hears it from the frame
 * hook and not from inside login().
 */
#include "engine/social/social_login.h"

namespace engine {

SocialLogin::SocialLogin(Runtime& rt) : rt_(rt) {
    rt_.addFrameHook(scope_, FrameStage::Social, [this] { deliver(); });
}

SocialLogin::~SocialLogin() = default;

bool SocialLogin::available() const {
    const std::string& p = rt_.config().platform;
    return p == "Android" || p == "iPhone OS";
}

void SocialLogin::login(const std::vector<std::string>& permissions, LoginListener listener) {
    ++logins_;
    permissions_ = permissions;
    listener_ = std::move(listener);
    LoginEvent answer;
    if (!available()) {
        answer.isError = true;
        answer.phase = "loginFailed";
        answer.response = "not available";
    } else if (!scripted_.empty()) {
        // Scripted answers are used up in order, one per login; an unavailable platform leaves
        // them untouched.
        answer = std::move(scripted_.front());
        scripted_.erase(scripted_.begin());
    } else {
        answer.phase = "loginCancelled";
    }
    queued_.push_back(std::move(answer));
}

void SocialLogin::logout() {
    ++logouts_;
    if (!listener_ || !available()) return;
    LoginEvent e;
    e.phase = "logout";
    queued_.push_back(std::move(e));
}

void SocialLogin::deliver() {
    if (queued_.empty()) return;
    // The queue is emptied before any call, so events a listener adds do not disturb this loop.
    // The copied listener serves the whole batch even if login() replaces listener_ meanwhile.
    auto due = std::move(queued_);
    queued_.clear();
    // A listener may log in again; that answer waits for the next frame.
    LoginListener listener = listener_;
    for (auto& e : due)
        if (listener) listener(e);
}

} // namespace engine
