#pragma once
// The widget library's buttons. A button is a group centred on its origin: background, icon and
// bitmap-text label. Only a button given onEvent reacts to touches: its handler receives every
// phase of a touch that began on it, with the extra field "isBound" telling whether the finger is
// inside; a release outside arrives as "cancelled"; an "ended" without coordinates delivered to an
// idle button is a press made by the game itself; a disabled button swallows every touch.
#include <functional>
#include <optional>
#include <string>

#include "engine/files/files.h"
#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"

namespace libUI {

using engine::Color;

struct ButtonOptions {
    std::string background;                            // picture drawn width x height
    engine::Folder baseDir = engine::Folder::Resource; // folder of background, image1 and image2
    std::string shape;                                 // without a background: "rect" or "circle"
    double rounded = 0, radius = 50;
    std::optional<Color> fillColor; // of the shape; {0,0,0,0} makes an invisible hit area
    double width = 0, height = 0;
    engine::ObjectPtr imageObject; // the icon: a display object inserted as it is,
    engine::SheetPtr imageSheet;   // or frame 1 of a sheet,
    std::string image;             // or a picture file, drawn widthImage x heightImage
    engine::Folder baseDirImage = engine::Folder::Resource; // folder of that file
    double widthImage = 0, heightImage = 0;
    double imageOffsetX = 0, imageOffsetY = 0;
    std::optional<Color> imageColor;
    std::optional<std::string> text; // the label
    libBmf::FontRef font;
    double fontSize = 50, base = 2, space = 10;
    std::string align = "center";
    double anchorX = 0.5, anchorY = 0.5;
    double textOffsetX = 0, textOffsetY = 0;
    std::optional<Color> textColor;
    std::string name;
    std::optional<double> x, y, xScale, yScale;
    std::function<bool(engine::Event&)> onEvent;
    std::optional<double> subsidePos, subsideScale, subsideTime;
    // Two-label buttons.
    std::optional<std::string> text1, text2;
    double text1OffsetX = 0, text1OffsetY = 0, text2OffsetX = 0, text2OffsetY = 0;
    // Two-picture and two-object buttons.
    std::string image1, image2;
    engine::ObjectPtr object, object1, object2;
};

class UIButton : public engine::Group {
  public:
    bool isEnabled = true;
    double lx = 0, ly = 0; // where a focus cursor points
    std::optional<double> subsidePos, subsideScale, subsideTime;
    std::function<bool(engine::Event&)> onEvent;
    bool isFocus = false, isBoundPrev = false;
    engine::ObjectPtr bg, image;
    libBmf::TextPtr text;

    void setText(const std::optional<std::string>& t);
    void setEnabled(std::optional<bool> flag) {
        if (flag) isEnabled = *flag;
    }
    virtual void setScale(std::optional<double> sx = {}, std::optional<double> sy = {});
    void setPosition(std::optional<double> x = {}, std::optional<double> y = {});
    void setSizeBg(std::optional<double> w, std::optional<double> h);
    void clearFocus();
    double dx() const { return fields.getNumber("dx"); }
    double dy() const { return fields.getNumber("dy"); }
    double dxScale() const { return fields.getNumber("dxScale", 1); }
    double dyScale() const { return fields.getNumber("dyScale", 1); }

    // The touch handler every button of the family shares.
    bool touch(engine::Event& e);

  protected:
    void applyLook(bool pressed);
    int focusId_ = 0;
};
using ButtonPtr = std::shared_ptr<UIButton>;

ButtonPtr newButton(const ButtonOptions& options);

// The pressed look (moved by pos, shrunk by scale from the rest pose kept in the object's fields) or
// the rest look; with a time a linear tween of that many ms that first cancels the object's tweens.
void applyPressedLook(engine::DisplayObject& obj, bool pressed, std::optional<double> pos,
                      std::optional<double> scale, std::optional<double> time);

} // namespace libUI
