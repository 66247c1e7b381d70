#pragma once
// The loading scene and the background group it leaves behind for the rest of the run.
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"
#include "libraries/libFunction/libFunction.h"

namespace game {

// An empty group kept behind everything from the loading scene on.
class BackgroundGroup : public engine::Group {
  public:
    void show(); // opaque, behind every other object
    void hide(); // transparent; its bird's animations end
    engine::ObjectPtr bird;
};

// The language a location reply's body asks for: "vi" when its "country" is "Vietnam", "en" for
// any other country; nothing when the body is no JSON record or names no country as a text.
std::optional<std::string> languageOfLocationReply(const std::string& body);

class LoadScene : public engine::Scene {
  public:
    void create(const engine::Record& params) override;
    void show(const std::string& phase, const engine::Record& params) override;
    void hide(const std::string& phase) override;
    bool backPressed(engine::Event&) override { return true; }
    void orientationChange(engine::Event& e) override;

  private:
    void restore();
    void loadSounds();
    void leave();
    void takeCountry(const libFunction::NetworkEvent& e);
    void changeTo(const std::string& scene);
    std::string namefile;
    void setUpAds();
    bool adsStarted_ = false;
};

} // namespace game
