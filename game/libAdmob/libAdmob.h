#pragma once
// The wrapper over the first ad network ("admob"): it keeps the application id and the two unit ids,
// starts the network with its own listener, and shows a banner or an interstitial. In the
// simulator environment nothing is shown.
#include <functional>
#include <optional>
#include <string>

#include "engine/ads/ads.h"

namespace libAdmob {

inline constexpr const char* kProvider = "admob";

struct Options {
    std::optional<std::string> appID, bannerAppID, interstitialAppID; // a missing one stays empty
};

// Keeps the three ids (all of them replaced: a missing one becomes empty).
void addData(const Options& options = {});
// Starts the network with the application id and the wrapper's listener; without an id it says so
// on the console and starts nothing.
void init();
// kind "banner" (at x, y; default the screen's top-left corner) or "interstitial"; any other kind
// shows nothing.
void show(const std::string& kind, std::optional<double> x = {}, std::optional<double> y = {});
void hide();
// The listener given to the network: each load result goes to the console; a failed load asks for
// a banner at the top-left corner, only when bannerAllowed says so and only once per run, so a
// banner that fails too does not ask again and again.
void listener(const engine::AdEvent& e);
void setBannerAllowed(std::function<bool()> allowed);
bool bannerRequested();

} // namespace libAdmob
