#pragma once
// Text in the system fonts (DejaVu Sans, regular and bold), laid out with SDL_ttf. The layout
// runs on the CPU without a window, so width and height can be measured headless; the renderer
// only uploads the finished pixels. Any change of text or property lays the text out again.
#include <memory>
#include <string>

#include "engine/display/display.h"

struct SDL_Surface;

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextOptions {
    std::string text;
    std::string font;     // "" or "systemFont": regular; "systemFontBold": bold; or a .ttf path
    double fontSize = 16; // content units
    double width = 0;     // wrap width; 0: lines only break at line breaks, the box fits the text
    double height = 0;    // box height; 0: fits the text; else lines below it are cut off
    TextAlign align = TextAlign::Left;
};

class Text : public DisplayObject {
  public:
    static constexpr const char* kSystemFont = "systemFont";
    static constexpr const char* kSystemFontBold = "systemFontBold";

    // The host lays the text out (its fonts), so a text can be measured before it is placed.
    explicit Text(const HostPtr& host, TextOptions opt = {});

    const std::string& text() const { return opt_.text; }
    void setText(const std::string& t);
    const std::string& font() const { return opt_.font; }
    void setFont(const std::string& f);
    double fontSize() const { return opt_.fontSize; }
    void setFontSize(double s);
    TextAlign align() const { return opt_.align; }
    void setAlign(TextAlign a);
    double wrapWidth() const { return opt_.width; }
    void setWrapWidth(double w);
    double boxHeight() const { return opt_.height; }
    void setBoxHeight(double h);

    double width() const override;
    double height() const override;
    void setWidth(double w) override { setWrapWidth(w); }
    void setHeight(double h) override { setBoxHeight(h); }

    // White glyphs on transparent (the fill colour tints them), or null for an empty text or an
    // unusable font. version() changes with every new layout.
    SDL_Surface* pixels() const;
    unsigned version() const { return version_; }
    // Where the pixels stand inside the box (alignment), in own units from the box's left edge.
    double pixelsOffsetX() const;

  protected:
    void spreadHost(const std::weak_ptr<DisplayHost>& host) override;

  private:
    void changed();
    void layout() const;

    TextOptions opt_;
    mutable std::shared_ptr<SDL_Surface> surface_;
    mutable bool dirty_ = true;
    mutable double textW_ = 0, textH_ = 0;
    unsigned version_ = 0;
};

using TextPtr = std::shared_ptr<Text>;

} // namespace engine
