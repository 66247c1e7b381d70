#pragma once
// The toast: a short message on a dark plate that fades in, stays a while and fades out.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"

namespace libUI {

struct AlertOptions {
    libBmf::FontRef font; // default: defaults().font
    double size = 65, base = 3, space = 13;
    std::string align = "center";
    double lineHeight = 22;
};

class UIAlert : public engine::Group {
  public:
    std::shared_ptr<engine::Rect> bg;
    libBmf::TextPtr label;
    bool isShow = false;

    void setMessage(const std::optional<std::string>& text);
    // Fades in over 400 ms, holds for duration (default 1500) ms, fades out over 400 ms.
    void show(std::optional<double> duration = {}, const std::string& tag = "tran_alert",
              std::function<void()> onDone = {});
    void hide(bool animated = false, const std::string& tag = "tran_alert", double delay = 0,
              std::function<void()> onDone = {});
    void setScale(std::optional<double> sx = {}, std::optional<double> sy = {});
    void setPosition(std::optional<double> x = {}, std::optional<double> y = {});
    double dx() const { return fields.getNumber("dx"); }
    double dy() const { return fields.getNumber("dy"); }
};
using AlertPtr = std::shared_ptr<UIAlert>;

AlertPtr newAlert(const std::string& message, const AlertOptions& options = {});

} // namespace libUI
