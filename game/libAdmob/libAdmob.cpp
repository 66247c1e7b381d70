/*
 * Keeps the ids of one ad network in a runtime service and turns show and hide requests into
 * engine::Ads calls for that provider. addData has to run before init, which reads the application
 * id and passes listener to the network. Load results then come back to listener, which may answer
 * a failure with a single banner.
 */
#include "libAdmob/libAdmob.h"

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"

namespace libAdmob {
namespace {

struct State : engine::Service {
    explicit State(engine::Runtime&) {}
    std::string appID, bannerAppID, interstitialAppID;
    std::function<bool()> bannerAllowed;
    bool bannerRequested = false;
};

State& state() {
    return rt().service<State>();
}

engine::Ads& ads() {
    return rt().service<engine::Ads>();
}

// The content area's origin is the screen's top-left corner here: the content fills the window.
constexpr double kScreenLeft = 0, kScreenTop = 0;

} // namespace

void addData(const Options& options) {
    // value_or rather than a test per field: ids from an earlier call must not survive.
    auto& s = state();
    s.appID = options.appID.value_or("");
    s.bannerAppID = options.bannerAppID.value_or("");
    s.interstitialAppID = options.interstitialAppID.value_or("");
}

void init() {
    auto& s = state();
    if (s.appID.empty()) {
        engine::log("libAdmob: No appID");
        return;
    }
    ads().init(kProvider, s.appID, "", listener);
}

void show(const std::string& kind, std::optional<double> x, std::optional<double> y) {
    // Checked before the kind, so a request in the simulator ends in a log line and never reaches
    // the ads service.
    if (rt().config().environment == "simulator") {
        engine::log("libAdmob: No supported simulator");
        return;
    }
    auto& s = state();
    if (kind == "banner")
        ads().show(kProvider, "banner", x.value_or(kScreenLeft), y.value_or(kScreenTop), s.bannerAppID);
    else if (kind == "interstitial")
        ads().show(kProvider, "interstitial", 0, 0, s.interstitialAppID);
}

void hide() {
    ads().hide(kProvider);
}

void listener(const engine::AdEvent& e) {
    engine::log("Message received from the ads library: " + engine::excerpt(e.response));
    if (!e.isError) {
        engine::log("Successfully Loaded Ad");
        return;
    }
    engine::log("Error Loading Ad");
    auto& s = state();
    // With no rule set the answer is no, so setBannerAllowed must have been called before a
    // failure can bring up a banner.
    if (s.bannerRequested || !s.bannerAllowed || !s.bannerAllowed()) return;
    // Set before the show call, so that a failure reported from within that call already finds the
    // request spent.
    s.bannerRequested = true;
    ads().show(kProvider, "banner", kScreenLeft, kScreenTop, s.bannerAppID);
}

void setBannerAllowed(std::function<bool()> allowed) {
    state().bannerAllowed = std::move(allowed);
}

bool bannerRequested() {
    return state().bannerRequested;
}

} // namespace libAdmob
