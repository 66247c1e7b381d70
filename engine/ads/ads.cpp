/*
 * Simulates ad networks inside the runtime: calls from the game change per-provider state, put
 * display objects on the top layer and queue events. The frame hook runs update(), which first
 * closes a card whose time is up and then hands the queued events to the listeners, so a listener
 * is not run from inside init(), cache() or show(). The card and the banner are single slots
 * shared by the providers, and the card remembers whose it is so that its closing is credited
 * correctly. init() has to succeed before cache() or show() can.
 */
#include "engine/ads/ads.h"

#include "engine/core/log.h"
#include "engine/display/text.h"

namespace engine {
namespace {

constexpr const char* kAdmob = "admob";
constexpr const char* kChartboost = "chartboost";

// Callers check this before state(), whose map lookup would otherwise create an entry for a
// misspelt network.
bool known(const std::string& provider) {
    return provider == kAdmob || provider == kChartboost;
}

TextPtr label(Runtime& rt, const std::string& text, double size, double x, double y, bool bold = false) {
    auto t = std::make_shared<Text>(rt.host(),
                                    TextOptions{.text = text,
                                                .font = bold ? Text::kSystemFontBold : Text::kSystemFont,
                                                .fontSize = size});
    t->x = x, t->y = y;
    return t;
}

// Every phase of a touch on the object stops there; "ended" runs onEnded after the dispatch, while
// owner lasts.
void swallowTouches(Runtime& rt, Scope& owner, const ObjectPtr& obj, std::function<void()> onEnded) {
    obj->addEventListener(owner, "touch", [&rt, &owner, onEnded](Event& e) {
        // The banner passes no onEnded: its touches are consumed without any effect.
        if (e.phase == "ended" && onEnded) rt.defer(owner, onEnded);
        return true;
    });
    obj->addEventListener("tap", [](Event&) { return true; });
}

} // namespace

Ads::Ads(Runtime& rt) : rt_(rt) {
    rt_.addFrameHook(scope_, FrameStage::Ads, [this] { update(); });
    // Ahead of the game's own key listeners: while the card is up it is all the player sees.
    rt_.addEventListenerFirst(scope_, "key", [this](Event& e) { return backKey(e); });
}

// The card closes on the press, so by the time of the release card_ is already null; closingKey_
// carries the key's name across. With "back" down then up, the press closes the card and stores
// "back", the release matches it and is consumed, and the name is cleared so that the next press
// reaches the game.
bool Ads::backKey(const Event& e) {
    // The release of the press that closed the card belongs to that press: it goes no further either.
    if (e.phase == "up" && !closingKey_.empty() && e.keyName == closingKey_) {
        closingKey_.clear();
        return true;
    }
    if (!card_) return false;
    bool back = e.keyName == "back" || (e.keyName == "deleteBack" && rt_.config().environment == "simulator");
    if (!back) return false;
    if (e.phase == "down") {
        closingKey_ = e.keyName;
        closeCard();
    }
    // Also reached by a release whose press came before the card opened: it is consumed but closes
    // nothing.
    return true;
}

Ads::~Ads() {
    // Goes first: the frame hook, the key listener and a deferred close capture this and hang on
    // the scope.
    scope_.end();
    // The top layer belongs to the runtime, so the card and the banner would outlive this object
    // there if they were not removed.
    if (card_) card_->removeSelf();
    if (banner_) banner_->removeSelf();
}

std::string Ads::pluginVersion(const std::string& provider) const {
    return known(provider) ? "1.0 (stand-in)" : "";
}

// Unlike state(), this does not insert: a provider never used reads as one shared default entry
// with zero counters, which is static so the returned reference stays valid.
const Ads::Provider& Ads::find(const std::string& provider) const {
    static const Provider none;
    auto it = providers_.find(provider);
    return it == providers_.end() ? none : it->second;
}

const AdCounters& Ads::counters(const std::string& provider) const {
    return find(provider).counters;
}

void Ads::send(const std::string& provider, AdEvent e) {
    e.provider = provider;
    queued_.emplace_back(provider, std::move(e));
}

bool Ads::init(const std::string& provider, const std::string& appId, const std::string& signature,
               AdListener listener) {
    if (!known(provider)) return false;
    Provider& p = state(provider);
    // Stored before the outcome is known, so that a "failed" event has a listener to go to. A
    // later init() replaces it, and a failing one also clears initialised.
    p.listener = std::move(listener);
    ++p.counters.inits;
    p.initAccount = {appId, signature};
    note(provider, "init");
    // Only "chartboost" needs the signature: an id with an empty signature succeeds for "admob"
    // and fails for the other.
    bool ok = !appId.empty() && (provider == kAdmob || !signature.empty());
    p.initialised = ok;
    send(provider, {.phase = ok ? "init" : "failed",
                    .isError = !ok,
                    .response = ok ? "" : "missing application id or signature"});
    return ok;
}

void Ads::cache(const std::string& provider, const std::string& type) {
    if (!known(provider)) return;
    Provider& p = state(provider);
    ++p.counters.caches;
    note(provider, "cache " + type);
    if (!p.initialised || p.loadsFail) {
        send(provider, {.phase = "failed",
                        .type = type,
                        .isError = true,
                        .response = p.initialised ? "no ad to cache" : "not initialised"});
        return;
    }
    // A flag and not a count: caching the same type twice still allows one show.
    p.cached[type] = true;
    send(provider, {.phase = "cached", .type = type});
}

bool Ads::hasCachedInterstitial(const std::string& provider) const {
    if (known(provider)) note(provider, "hasCachedInterstitial");
    auto it = providers_.find(provider);
    if (it == providers_.end()) return false;
    auto c = it->second.cached.find("interstitial");
    return c != it->second.cached.end() && c->second;
}

// "admob" loads at the moment of showing and needs no cache() first, while "chartboost" spends the
// flag an earlier cache() set. A refusal after the provider check queues a "failed" event, and the
// call is counted and noted either way.
bool Ads::show(const std::string& provider, const std::string& type, double x, double y,
               const std::string& unitId) {
    if (!known(provider)) return false;
    Provider& p = state(provider);
    ++p.counters.shows;
    p.lastUnitId = unitId;
    note(provider, "show " + type);
    auto fail = [&](const char* why) {
        send(provider, {.phase = "failed", .type = type, .isError = true, .response = why});
        return false;
    };
    if (!p.initialised) return fail("not initialised");
    if (provider == kAdmob) {
        if (type != "interstitial" && type != "banner") return fail("unknown ad kind");
        if (p.loadsFail) return fail("no ad to show");
        if (type == "banner") {
            ++p.counters.banners;
            // The old strip must leave the layer before its pointer is overwritten, or nothing
            // could take it down any more.
            if (banner_) banner_->removeSelf();
            banner_ = std::make_shared<Group>();
            auto strip = std::make_shared<Rect>(320, 50);
            strip->anchorX = 0, strip->anchorY = 0;
            strip->x = x, strip->y = y;
            strip->setFillColor(0.95, 0.85, 0.3);
            swallowTouches(rt_, scope_, strip, nullptr);
            banner_->insert(strip);
            // The strip is placed by its corner and is 320 by 50, so its middle lies at x + 160, y
            // + 25.
            auto text = label(rt_, "Advertisement", 18, x + 160, y + 25);
            text->setFillColor(0.1, 0.1, 0.1);
            banner_->insert(text);
            banner_->isVisible = !bannerHidden_;
            rt_.topLayer()->insert(0, banner_); // under any card
            send(provider, {.phase = "loaded", .type = type});
            return true;
        }
        if (card_) return fail("an ad is already shown");
        send(provider, {.phase = "loaded", .type = type});
        openCard(provider, type);
        return true;
    }
    // Tested before the cached flag is spent, so a show refused because of an open card keeps its
    // ad for later.
    if (card_) return fail("an ad is already shown");
    if (!p.cached[type]) return fail("nothing cached");
    p.cached[type] = false;
    openCard(provider, type);
    send(provider, {.phase = "displayed", .type = type});
    return true;
}

void Ads::hide(const std::string& provider) {
    if (!known(provider)) return;
    ++state(provider).counters.hides;
    note(provider, "hide");
    // bannerHidden_ is left alone: the next banner still obeys the last setBannerHidden().
    if (banner_) banner_->removeSelf();
    banner_ = nullptr;
}

void Ads::startSession(const std::string& provider, const std::string& appId, const std::string& signature) {
    if (!known(provider)) return;
    ++state(provider).counters.sessions;
    state(provider).sessionAccount = {appId, signature};
    note(provider, "startSession");
}

void Ads::setBannerHidden(bool hidden) {
    bannerHidden_ = hidden;
    if (banner_) banner_->isVisible = !hidden;
}

// Callers make sure that card_ is empty first; a card replaced here would stay on the layer.
void Ads::openCard(const std::string& provider, const std::string& type) {
    ++state(provider).counters.cards;
    double w = rt_.config().contentWidth, h = rt_.config().contentHeight;
    card_ = std::make_shared<Group>();
    auto back = std::make_shared<Rect>(w, h);
    back->x = w / 2, back->y = h / 2;
    back->setFillColor(0.08, 0.09, 0.12);
    swallowTouches(rt_, scope_, back, [this] { closeCard(); });
    card_->insert(back);
    auto panel = std::make_shared<RoundedRect>(w * 0.6, h * 0.55, 24);
    panel->x = w / 2, panel->y = h / 2;
    panel->setFillColor(0.93, 0.93, 0.9);
    card_->insert(panel);
    auto title = label(rt_, "Advertisement", 64, w / 2, h / 2 - 40, true);
    title->setFillColor(0.15, 0.15, 0.2);
    card_->insert(title);
    auto kind = label(rt_, provider + " " + type + " - tap to close", 20, w / 2, h / 2 + 60);
    kind->setFillColor(0.35, 0.35, 0.4);
    card_->insert(kind);
    rt_.topLayer()->insert(card_);
    cardProvider_ = provider;
    cardType_ = type;
    cardShownAt_ = rt_.now();
}

// A tap, the timer and the back key can all lead here, and a deferred tap may arrive after the
// timer has closed the card. The null check makes the second call harmless, so each card counts
// and reports one closing.
void Ads::closeCard() {
    if (!card_) return;
    card_->removeSelf();
    card_ = nullptr;
    ++state(cardProvider_).counters.closes;
    send(cardProvider_, {.phase = "closed", .type = cardType_});
}

void Ads::update() {
    // The small slack absorbs rounding in the clock: a card shown at 1000 closes at 4000 even if
    // now() reads 3999.9999999. Closing before the queue is emptied delivers "closed" in this same
    // frame.
    if (card_ && rt_.now() + 1e-6 >= cardShownAt_ + kCardMs) closeCard();
    if (queued_.empty()) return;
    // Taken out before delivery because a listener may call show() or cache(), which append to
    // queued_; those events wait for the next frame and leave this loop undisturbed.
    auto due = std::move(queued_);
    queued_.clear();
    for (auto& [provider, e] : due) {
        auto it = providers_.find(provider);
        if (it != providers_.end() && it->second.listener) it->second.listener(e);
    }
}

} // namespace engine
