#pragma once
// Stand-ins for the two ad networks' plug-ins, "admob" and "chartboost". Nothing is fetched from
// anywhere: an interstitial is a full-screen "Advertisement" card put on the runtime's top layer,
// which swallows every touch and closes on a tap, after 3 s or on the back key ("back", and
// "deleteBack" in the simulator), which then goes no further; a banner is a small strip that stays.
// The card names the network and the kind in small type, so a person can see which one showed.
// Events go to the listener given at init, on the main thread at the frame's Ads stage; they carry
// only their own fields, never an id or a signature. Counters and the list of calls let tests see
// what the game asked for.
//
//   "admob":      init(appId) ; show("banner" | "interstitial", x, y) ; hide()
//                 events: phase "loaded" (isError false) or "failed" (isError true), "closed"
//   "chartboost": init(appId, signature) ; cache / show("interstitial" | "moreApps") ;
//                 hasCachedInterstitial() ; startSession(appId, signature)
//                 events: phase "cached", "displayed", "closed", "failed"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

namespace engine {

struct AdEvent {
    std::string name = "adsRequest";
    std::string provider; // "admob" or "chartboost"
    std::string phase;
    std::string type; // "interstitial", "banner", "moreApps"
    bool isError = false;
    std::string response;
};
using AdListener = std::function<void(const AdEvent&)>;

// The account a network was last given (at init or at the start of a session).
struct AdAccount {
    std::string appId, signature;
};

struct AdCounters {
    int inits = 0, caches = 0, shows = 0, cards = 0, closes = 0, banners = 0, hides = 0, sessions = 0;
};

class Ads : public Service {
  public:
    static constexpr double kCardMs = 3000;

    explicit Ads(Runtime& rt);
    ~Ads() override;

    std::string pluginVersion(const std::string& provider) const;
    // False (and a "failed" event) when the provider is unknown or an id is missing.
    bool init(const std::string& provider, const std::string& appId, const std::string& signature,
              AdListener listener);
    void cache(const std::string& provider, const std::string& type);
    bool hasCachedInterstitial(const std::string& provider) const;
    // True when something is shown. The first network names the ad unit it shows from.
    bool show(const std::string& provider, const std::string& type, double x = 0, double y = 0,
              const std::string& unitId = "");
    void hide(const std::string& provider);
    void startSession(const std::string& provider, const std::string& appId, const std::string& signature);
    // Keeps the banner out of sight (and out of the way of touches) while hidden is true; a banner
    // shown meanwhile comes up hidden. Not a platform call: the game's own rule of where a banner
    // may stand.
    void setBannerHidden(bool hidden);

    // Test controls and read-outs.
    void setLoadsFail(const std::string& provider, bool fail) { state(provider).loadsFail = fail; }
    const AdCounters& counters(const std::string& provider) const;
    AdAccount initAccount(const std::string& provider) const { return find(provider).initAccount; }
    AdAccount sessionAccount(const std::string& provider) const { return find(provider).sessionAccount; }
    const std::string& lastUnitId(const std::string& provider) const { return find(provider).lastUnitId; }
    bool cardShowing() const { return card_ != nullptr; }
    bool bannerShowing() const { return banner_ != nullptr; }
    bool bannerVisible() const { return banner_ && banner_->isVisible; }
    // Every call asked of the stand-ins, in order: "admob.show interstitial", "chartboost.cache
    // interstitial", "chartboost.hasCachedInterstitial", "chartboost.startSession", ...
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Closes the card as a tap would.
    void closeCard();

  private:
    struct Provider {
        bool initialised = false;
        bool loadsFail = false;
        std::map<std::string, bool> cached;
        AdListener listener;
        AdCounters counters;
        AdAccount initAccount, sessionAccount;
        std::string lastUnitId;
    };
    const Provider& find(const std::string& provider) const;
    Provider& state(const std::string& provider) { return providers_[provider]; }
    void send(const std::string& provider, AdEvent e);
    void openCard(const std::string& provider, const std::string& type);
    void update();
    bool backKey(const Event& e);
    void note(const std::string& provider, const std::string& call) const {
        calls_.push_back(provider + "." + call);
    }

    Runtime& rt_;
    std::map<std::string, Provider> providers_;
    std::vector<std::pair<std::string, AdEvent>> queued_;
    GroupPtr card_, banner_;
    std::string cardProvider_, cardType_;
    double cardShownAt_ = 0;
    bool bannerHidden_ = false;
    std::string closingKey_;
    mutable std::vector<std::string> calls_;
    Scope scope_;
};

} // namespace engine
