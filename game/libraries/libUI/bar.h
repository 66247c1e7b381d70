#pragma once
// The progress bar: a strip clipped to its frame that slides between empty and full.
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"

namespace libUI {

struct BarOptions {
    double width = 100, height = 30;
    std::string background;
    engine::Color colorBg{0.8, 0.8, 0.8, 1};
    std::string imageBar;
    engine::Color colorBar{1, 0, 0, 1};
    std::string mask;
    std::string tag;
};

class UIBar : public engine::Group {
  public:
    engine::ObjectPtr bg, bar;
    std::shared_ptr<engine::Container> container;
    bool isMask = false;
    double value = 0;
    // 0 empty .. 1 full; with a time, a linear slide of that many ms.
    void setBar(double value, std::optional<double> time = {});

  private:
    friend std::shared_ptr<UIBar> newBar(const BarOptions&);
    double width_ = 100;
    std::string tag_;
};
using BarPtr = std::shared_ptr<UIBar>;

BarPtr newBar(const BarOptions& options = {});

} // namespace libUI
