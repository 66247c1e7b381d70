#pragma once
// The widget library's remaining widgets: the stock push button with the pressed look, the focus
// cursor that keys and game controllers move over a list of buttons, the toast, the table-view
// wrapper with the game's defaults, and the text field that shows its value as bitmap text and opens
// the engine's text field only while the player edits.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "engine/textfield/text_field.h"
#include "engine/widget/push_button.h"
#include "libraries/libUI.h"
#include "tableViewLibrary/tableView.h"

namespace libUI {

// ---- Stock-widget button -------------------------------------------------------------------------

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

// ---- Focus cursor --------------------------------------------------------------------------------

// A sound file path (loaded when the cursor is made) or a sound already loaded.
using SoundOption = std::variant<std::monostate, std::string, engine::SoundHandle>;

struct CursorOptions {
    std::string imgCursor; // required
    double widthCursor = 50, heightCursor = 67;
    std::string imgRound; // required
    double widthRound = 80, heightRound = 80;
    double xScale = 1, yScale = 1;
    SoundOption audioSelect; // shown at a new point
    SoundOption audioClick;  // shown again where it already is
};

// A step of the cursor: "next", "prev", or an index to go to.
using CursorStep = std::variant<std::string, int>;

class UICursor : public engine::Group {
  public:
    std::vector<std::shared_ptr<engine::Image>> circle; // the three rings, drawn under the pointer
    std::shared_ptr<engine::Image> cursor;              // anchored at its tip (top-left corner)
    bool isShow = false;
    engine::TimerPtr tmr; // hides the cursor 5 s after the last show

    void setScale(std::optional<double> sx = {}, std::optional<double> sy = {});
    void show(double x, double y);
    void setPosition(double x, double y);
    void hide();
    void removeTimer();
    void effectPress(std::function<void()> onDone = {});
    void setArrayButton(const std::vector<engine::ObjectPtr>& list);
    // Indexes count from 1.
    void setIndexButtonDefault(int index);
    void setCurrentIndexButton(int index);
    engine::ObjectPtr getButtonCurrent() const;
    std::optional<int> getIndexButtonByName(const std::string& name) const;
    bool setIndexButton(const CursorStep& step, bool noWrap = false,
                        const std::optional<std::string>& name = {});
    bool setPosCursor(const CursorStep& step, bool noWrap = false,
                      const std::optional<std::string>& name = {});
    void showCursor();
    void clear();

    std::optional<int> currentIndex() const { return current_; }

  private:
    friend std::shared_ptr<UICursor> newCursor(const CursorOptions&);
    bool hasButton(int index) const { return index >= 1 && index <= static_cast<int>(buttons_.size()); }
    void step(const CursorStep& step, bool noWrap);
    // Where the cursor points on a button, in the cursor's own units.
    std::optional<engine::Point> pointOn(const engine::ObjectPtr& button) const;
    void playSound(const engine::SoundHandle& sound) const;

    CursorOptions opt_;
    std::vector<engine::ObjectPtr> buttons_;
    std::optional<int> default_, current_;
    engine::SoundHandle select_, click_;
};
using CursorPtr = std::shared_ptr<UICursor>;

CursorPtr newCursor(const CursorOptions& options);

// ---- Toast ---------------------------------------------------------------------------------------

struct AlertOptions {
    libBmf::FontRef font; // default: the shared state's Arial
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

// ---- Table-view wrapper --------------------------------------------------------------------------

namespace tv = game::tableViewLibrary;

// A row event as the wrapper's caller receives it: phases mapped, and the view it came from.
struct TableRowEvent : tv::RowTouchEvent {
    std::shared_ptr<tv::TableView> tableView;
};
// A scroll event of the view, with the view it came from.
struct TableScrollEvent : engine::Event {
    std::shared_ptr<tv::TableView> tableView;
};

struct UITableViewOptions {
    std::optional<double> x, y, width, height, rowHeight;
    std::optional<double> distanceLimitTop = 150.0, distanceLimitBottom, moveXThresh;
    tv::ScrollBarOptions scrollBarOptions;
    engine::Color backgroundColor{1, 1, 1, 1};
    std::function<void(tv::RowRenderEvent&)> onRowRender;
    std::function<void(engine::Event&)> onRuntime;
    double friction = 0.97;
    std::optional<bool> hideBackground, noLines, hideScrollBar; // true unless given
    engine::GroupPtr parent;
    double subsideScale = 0.985; // a pressed row's scale
    std::function<void(TableRowEvent&)> onRowTouch;
    std::function<void(TableScrollEvent&)> listener;
};

struct TableScrollParams {
    double y = 0;
    std::optional<double> time;
    std::function<void()> onComplete;
};

// The operations take the view made by newTableView first.
std::shared_ptr<tv::TableView> newTableView(const UITableViewOptions& options);
bool scrollTableToIndex(tv::TableView& view, int index, double time = 200, double offset = 0,
                        std::function<void()> onDone = {});
void scrollTop(tv::TableView& view, double time = 200, std::function<void()> onDone = {});
void scrollBottom(tv::TableView& view, double time = 200, std::function<void()> onDone = {});
bool scrollY(tv::TableView& view, const TableScrollParams& params);
engine::Value addRow(tv::TableView& view, std::optional<double> rowHeight = {},
                     const engine::Record& params = {}, std::optional<int> index = {},
                     std::optional<engine::Value> id = {}, std::optional<bool> isTouchRow = {});
void deleteRowAtIndex(tv::TableView& view, int index, bool toBottom = false);
void deleteAllRow(tv::TableView& view);

// ---- Text field ----------------------------------------------------------------------------------

struct TextFieldOptions {
    double width = 0, height = 0; // required
    engine::GroupPtr parent;
    bool isSecure = false;
    std::string inputType = "default"; // "number": keeps only text that reads as a number
    bool hasBackground = false;
    std::string align = "left";
    engine::Color textColor{0, 0, 0, 1};
    libBmf::FontRef font; // default: the shared state's Arial
    std::optional<double> fontSize, base, space;
    std::function<bool(engine::Event&)> listener; // every touch on the field
};

class UITextField : public engine::Group {
  public:
    std::shared_ptr<engine::Rect> bg;
    std::shared_ptr<engine::Container> container;
    libBmf::TextPtr textValue;
    engine::TextFieldPtr textfield;
    std::optional<std::string> text;
    bool isEnabled = true;
    engine::TimerPtr timerSetFocus;
    std::weak_ptr<engine::Group> _groupMove;
    double _yMove = 0;
    std::optional<double> _timeMove;
    std::weak_ptr<UITextField> _textfieldNext;
    std::function<void()> _finalize;

    void setFocus();
    void clearFocus();
    void setFocusNext(const std::shared_ptr<UITextField>& next) { _textfieldNext = next; }
    void setEnabled(bool flag) { isEnabled = flag; }
    void setText(const std::string& value);
    void setText(double value);
    std::optional<std::string> getText() const { return text; }
    void setTextColor(double r, double g, double b, double a = 1);
    void setScale(std::optional<double> sx = {}, std::optional<double> sy = {});
    void setScaleText(double sx = 1, double sy = 1);
    void autoMoveGroup(const engine::GroupPtr& group, double yMove, std::optional<double> timeMove = {});
    // "userInput" keeps one input listener (replacing the previous one); other names register on the group.
    engine::ListenerId addEventListener(const std::string& name, engine::Listener handler);

  private:
    friend std::shared_ptr<UITextField> newTextField(const TextFieldOptions&);
    bool touch(engine::Event& e);
    bool userInput(engine::Event& e);
    void showValue();
    void moveGroup(bool editing);

    TextFieldOptions opt_;
    engine::Listener inputListener_;
    bool touchFocus_ = false;
    int touchId_ = 0;
};
using TextFieldPtr = std::shared_ptr<UITextField>;

TextFieldPtr newTextField(const TextFieldOptions& options);

} // namespace libUI
