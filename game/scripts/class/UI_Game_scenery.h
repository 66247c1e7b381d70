#pragma once
// The playing screens' scenery: the layered background read from a layout's background block, and
// the talking-bird banner that types a level's goal into its bubble.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "scripts/class/UI_Game.h"

namespace UI_Game {

class ParallaxLayer : public engine::Group {
  public:
    double distanceRatioX = 0, distanceRatioY = 0;
    double dx = 0, dy = 0; // start position
    // Shifts the layer by -dx and -dy times its ratios (the camera moved by dx, dy).
    void move(std::optional<double> mx = {}, std::optional<double> my = {}) {
        x -= mx.value_or(1) * distanceRatioX;
        y -= my.value_or(1) * distanceRatioY;
    }
};
using ParallaxLayerPtr = std::shared_ptr<ParallaxLayer>;

// One layer for every "parallaxN" block found (N up to the number of entries), parallax1 in front.
std::map<int, ParallaxLayerPtr> newParallaxs(const engine::GroupPtr& parent, const nlohmann::json& layout,
                                             double scaleX = 1, double scaleY = 1,
                                             bool fromBackgroundFolder = true);

class GroupBirdTalk : public engine::Group {
  public:
    std::shared_ptr<engine::Image> bird, frame;
    engine::GroupPtr groupFrame;
    libBmf::TextPtr text;
    bool isShow = false;
    double birdDx = 0, birdDy = 0;
    void show(const std::optional<std::string>& text = {}, Action onHidden = {});
    void hide(std::optional<double> delay = {}, Action onHidden = {});
};
using GroupBirdTalkPtr = std::shared_ptr<GroupBirdTalk>;

GroupBirdTalkPtr newGroupBirdTalk(const engine::GroupPtr& parent, const std::string& text);

} // namespace UI_Game
