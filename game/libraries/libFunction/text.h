#pragma once
// Texts in the system fonts drawn over dark copies of themselves: one offset shadow
// (newEmbossedText2), an outline of copies on every side (newStrokeText), or a block shadow of
// copies towards one side (newEmbossedText). Each is a group placed by its content and its anchor;
// every copy and the main text take the font, size, wrapping box and alignment given at the build.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/text.h"

namespace libFunction {

// A text over one black copy of itself, `offset` units to the right and down.
class EmbossedText2 : public engine::Group {
  public:
    EmbossedText2(const std::string& text, const std::string& font, double fontSize, double offset);
    engine::TextPtr mainText, shadow;

    void setColorText(double r = 1, double g = 1, double b = 1, double a = 1);
    void setColorShadow(double r = 1, double g = 1, double b = 1, double a = 1);
    void setText(const std::string& text);
    // Anchors the group and both texts.
    void anchor(double ax, double ay);
};
using EmbossedText2Ptr = std::shared_ptr<EmbossedText2>;

EmbossedText2Ptr newEmbossedText2(const std::string& text, const std::string& font, double fontSize,
                                  double offset);

struct SystemTextOptions {
    std::string text;
    std::string font = engine::Text::kSystemFont;
    double fontSize = 12;
    double width = 0, height = 0; // wrapping box; 0: fits the text
    std::string align = "center"; // "left", "center" or "right"
};

// What the outlined and the block-shadowed text share: the copies under the white main text.
class SystemLayeredText : public engine::Group {
  public:
    engine::GroupPtr copies;
    engine::TextPtr mainText;

    void setTextColor(double r = 1, double g = 1, double b = 1, double a = 1);
    // Sets the main text and every copy.
    void setText(const std::string& text);
    // Remembers the anchor and applies it to the main text and every copy.
    void setAnchorText(double ax = 0.5, double ay = 0.5);

  protected:
    explicit SystemLayeredText(const SystemTextOptions& o);
    // New copies of the current text at the offsets, in the remembered colour and anchor, under the main
    // text.
    void rebuild(const std::vector<std::pair<int, int>>& offsets);
    void tintCopies();

    engine::TextOptions options_;
    engine::Color copyColor_{0, 0, 0, 1};
    double anchorX_ = 0.5, anchorY_ = 0.5;
};

struct StrokeTextOptions : SystemTextOptions {
    double strokewidth = 1;
};

class StrokeText : public SystemLayeredText {
  public:
    explicit StrokeText(const StrokeTextOptions& o);
    void setStrokeColor(double r = 0, double g = 0, double b = 0, double a = 1);
    // (2w + 1)² copies, one at every whole offset up to w on each axis.
    void setStroke(double width);
};
using StrokeTextPtr = std::shared_ptr<StrokeText>;

struct EmbossedTextOptions : SystemTextOptions {
    double distance = 3;
    std::string posEmbossed = "bottomright"; // "topleft" .. "bottomright"; anything else is "bottomright"
};

class EmbossedText : public SystemLayeredText {
  public:
    explicit EmbossedText(const EmbossedTextOptions& o);
    void setEmbossedColor(double r = 0, double g = 0, double b = 0, double a = 1);
    void setEmbossed(double distance, const std::string& posEmbossed);
};
using EmbossedTextPtr = std::shared_ptr<EmbossedText>;

StrokeTextPtr newStrokeText(const StrokeTextOptions& options);
EmbossedTextPtr newEmbossedText(const EmbossedTextOptions& options);

} // namespace libFunction
