#pragma once
// The stock push button with the game's pressed look: the engine's push button with rest and
// pressed pictures, sinking and shrinking while a finger that began on it stays inside.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/widget/push_button.h"

namespace libUI {

struct ButtonWidgetOptions {
    double width = 100, height = 40;
    std::string defaultFile, overFile; // rest and pressed pictures
    std::optional<double> x, y, xScale, yScale;
    std::string name;
    std::optional<double> subsidePos, subsideScale, subsideTime;
    std::function<bool(engine::Event&)> onEvent;   // every phase, after the look
    std::function<bool(engine::Event&)> onRelease; // lifted inside the button
};

class UIButtonWidget : public engine::PushButton {
  public:
    // Read at each touch, so a caller may change the pressed look of a live button.
    std::shared_ptr<ButtonWidgetOptions> options;
    bool isBoundPrev = false;
    double lx = 0, ly = 0; // half the content width and height: where a focus cursor points

    void setScale(std::optional<double> sx = {}, std::optional<double> sy = {});
    void setPosition(std::optional<double> x = {}, std::optional<double> y = {});
    void clearFocus();
    double dx() const { return fields.getNumber("dx"); }
    double dy() const { return fields.getNumber("dy"); }
    double dxScale() const { return fields.getNumber("dxScale", 1); }
    double dyScale() const { return fields.getNumber("dyScale", 1); }

  private:
    friend std::shared_ptr<UIButtonWidget> newButtonWidget(const ButtonWidgetOptions&);
    bool look(engine::Event& e);
    void applyLook(bool pressed);
};
using ButtonWidgetPtr = std::shared_ptr<UIButtonWidget>;

ButtonWidgetPtr newButtonWidget(const ButtonWidgetOptions& options);

} // namespace libUI
