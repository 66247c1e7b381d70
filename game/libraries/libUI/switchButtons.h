#pragma once
// The buttons that switch between two looks: two labels, two pictures, two objects, picture-and-label
// pairs, and a pair of switchable labels without touch handling. Each shows its first look when made;
// an index other than 1 or 2 changes nothing.
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libUI/button.h"

namespace libUI {

class UIButtonTwoText : public UIButton {
  public:
    libBmf::TextPtr text1, text2;
    void setText(const std::optional<std::string>& t1, const std::optional<std::string>& t2);
    void setTextAtIndex(int index);
    // A missing value means 1 here, not the current scale.
    void setScale(std::optional<double> sx = {}, std::optional<double> sy = {}) override;
};
using ButtonTwoTextPtr = std::shared_ptr<UIButtonTwoText>;

ButtonTwoTextPtr newButtonTwoText(const ButtonOptions& options);

// A button showing one of two pictures (`setImageAtIndex`), centred on its content.
class UIButtonTwoImage : public UIButton {
  public:
    engine::ObjectPtr image1, image2;
    void setImageAtIndex(int index);
};
// A button showing one of two display objects (`setObjectAtIndex`), or keeping a single `object`.
class UIButtonFromObject : public UIButton {
  public:
    engine::ObjectPtr object, object1, object2;
    void setObjectAtIndex(int index);
};
// A button with a picture and a label for each of two states, switched together (`setButtonAtIndex`).
class UIButtonDouble : public UIButtonTwoText {
  public:
    engine::ObjectPtr image1, image2;
    void setButtonAtIndex(int index);
};
// Two switchable labels, no touch handling.
class UITwoText : public engine::Group {
  public:
    libBmf::TextPtr text1, text2;
    void setTextAtIndex(int index);
    void setScale(std::optional<double> sx = {}, std::optional<double> sy = {});
    void setPosition(std::optional<double> x = {}, std::optional<double> y = {});
};

std::shared_ptr<UIButtonTwoImage> newButtonTwoImage(const ButtonOptions& options);
std::shared_ptr<UIButtonFromObject> newButtonFromObject(const ButtonOptions& options);
std::shared_ptr<UIButtonDouble> newButtonDouble(const ButtonOptions& options);
std::shared_ptr<UITwoText> newTwoText(const ButtonOptions& options);

} // namespace libUI
