#pragma once
// Texts drawn over dark copies of themselves: a shadow (copies shifted one unit at a time towards one
// side) or an outline (copies shifted to every side). The copies live in `stroke_txt`, under the white
// main text; both are BmfTexts made from the same options.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "libraries/libBmf/text.h"

namespace libBmf {

struct EmbossedOptions {
    std::string text;
    FontRef font;
    double fontSize = 50;
    double distance = 2;                     // depth of the shadow in units
    std::string posEmbossed = "bottomright"; // "topleft" .. "bottomright"
    std::optional<double> width, base, space, lineHeight;
    std::string align = "center";
};

struct StrokeOptions {
    std::string text;
    FontRef font;
    double fontSize = 50;
    double strokewidth = 1; // width of the outline in units
    std::optional<double> width, base, space, lineHeight;
    std::string align = "center";
};

// What the shadowed and the outlined text share.
class LayeredText : public engine::Group {
  public:
    engine::GroupPtr stroke_txt; // the copies
    TextPtr mainText;            // the main text, on top

    // Sets the text of the main text and of every copy.
    void setText(std::string_view value);
    // Tints the main text.
    void setFillColor(double r = 1, double g = 1, double b = 1, double a = 1);
    // Cuts every copy and the main text; gives the main text's answer.
    bool clearLines(int n);
    // Rest scale and position, applied at once; a missing value keeps the current one.
    void setScale(std::optional<double> sx = std::nullopt, std::optional<double> sy = std::nullopt);
    void setPosition(std::optional<double> px = std::nullopt, std::optional<double> py = std::nullopt);

    double dx = 0, dy = 0, dxScale = 1, dyScale = 1;

  protected:
    LayeredText() { anchorChildren = true; }
    // Replaces the copies by one BmfText of the main text's current text at each offset, tinted.
    void buildCopies(const std::vector<std::pair<int, int>>& offsets);
    void tintCopies();
    // Runs fn on every copy, then keeps the copies' space cells from adding up on screen.
    void forEachCopy(const std::function<void(BmfText&)>& fn);
    void makeMainText();

    TextOptions options_;
    engine::Color copyColor_{0, 0, 0, 1};
};

class EmbossedText : public LayeredText {
    struct Private {};

  public:
    EmbossedText(Private, const EmbossedOptions& o);
    void setEmbossedColor(double r = 0, double g = 0, double b = 0, double a = 1);
    // Builds the shadow again with the current text and puts the main text back on top.
    void setEmbossed(double distance, const std::string& direction);

    // The offsets of a shadow, in building order.
    static std::vector<std::pair<int, int>> shadowOffsets(double distance, const std::string& direction);

    friend std::shared_ptr<EmbossedText> newEmbossedText(const EmbossedOptions& o);
};

class StrokeText : public LayeredText {
    struct Private {};

  public:
    StrokeText(Private, const StrokeOptions& o);
    void setStrokeColor(double r = 0, double g = 0, double b = 0, double a = 1);
    // Builds the outline again at the width with the current text, main text back on top.
    void setStroke(double width);
    // Moves the main text by (0.5 - ax) x its width and (0.5 - ay) x its height on the screen, and
    // every copy likewise by its own size. Each call moves them again.
    void setAnchor(double ax = 0.5, double ay = 0.5);

    static std::vector<std::pair<int, int>> strokeOffsets(double width);

    friend std::shared_ptr<StrokeText> newStrokeText(const StrokeOptions& o);
};

std::shared_ptr<EmbossedText> newEmbossedText(const EmbossedOptions& o);
std::shared_ptr<StrokeText> newStrokeText(const StrokeOptions& o);

} // namespace libBmf
