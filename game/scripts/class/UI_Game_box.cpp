// The pop-up box contract, the panel template and the message box.
#include "libraries/libAudio/libAudio.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"

namespace UI_Game {
using namespace engine;
using game::global;
using game::screen;

void playClick() {
    Function::playClick();
}

// Has to run before anything is put in the box, since it creates the view. The view is inserted
// after the backdrop and so lies above it. bgAlpha goes into the fill colour, which leaves the
// backdrop's own alpha free for the fades between 0 and 1.
void PopupBox::buildBase(double bgAlpha) {
    auto& sc = screen();
    x = sc.CX, y = sc.CY;
    isVisible = false;
    bg = std::make_shared<Rect>(sc.W, sc.H);
    bg->setFillColor(0, 0, 0, bgAlpha);
    bg->isHitTestable = true; // swallows touches even while transparent or not drawn
    auto swallow = [](DisplayObject&, Event&) { return true; };
    libFunction::addEventListener("touch", bg, swallow);
    libFunction::addEventListener("tap", bg, swallow);
    insert(bg);
    view = std::make_shared<Group>();
    insert(view);
}

void PopupBox::setOrientation(const std::string& o) {
    orientation = o;
}

void PopupBox::setLanguage() {
    language = global().setting.language;
}

namespace {
// Goes down through nested groups and cancels by object, whatever tag an animation carries. That
// keeps other boxes' "tran_box" animations running.
void cancelTree(DisplayObject& obj) {
    rt().tweens().cancel(&obj);
    if (auto* g = dynamic_cast<Group*>(&obj))
        for (const auto& child : g->children())
            cancelTree(*child);
}
} // namespace

void PopupBox::cancelOwnTweens() {
    cancelTree(*this);
}

// Only the animations end here; the box stays in its group, and its visibility and flags stay as
// they are.
void PopupBox::destroy() {
    cancelOwnTweens();
}

// Every animation started here gets the box tag, replacing one the caller may have set, and
// belongs to the box's scope.
TweenPtr PopupBox::tween(const ObjectPtr& obj, TweenOptions opt) {
    opt.tag = kBoxTag;
    return rt().tweens().to(scope(), obj, std::move(opt));
}

void PopupBox::popIn(const std::function<void()>& starting, std::function<void()> done) {
    // The rest scale comes from the view's fields, not from its current scale, which an
    // interrupted animation may have left anywhere. With dxScale 0.8 the view starts at 0.008 and
    // grows to 0.8; a box that sets no fields rests at 1.
    double fx = view->fields.getNumber("dxScale", 1), fy = view->fields.getNumber("dyScale", 1);
    bg->alpha = 0;
    view->alpha = 1;
    view->xScale = fx * 0.01, view->yScale = fy * 0.01;
    isVisible = true;
    // The popup flag goes up at the start of the movement, while isShow waits for its end. In
    // between, the box is visible and blocks touches but does not yet count as shown.
    global().isShowPopup = true;
    if (starting) starting();
    tween(bg, {.to = {{Prop::Alpha, 1}}, .time = 300});
    tween(view, {.to = {{Prop::XScale, fx}, {Prop::YScale, fy}},
                 .time = 300,
                 .easing = easing::outBack,
                 .onComplete = [this, done](DisplayObject&) {
                     isShow = true;
                     if (done) done();
                 }});
}

// ---- The template --------------------------------------------------------------------------------

void BoxTemplate::show(Action onShown) {
    // Texts are brought up to date before the box becomes visible. Only the backdrop's and the
    // view's animations are cancelled, not those of the pieces inside the view; `_show` then runs
    // from popIn just before the movement starts.
    setLanguage();
    rt().tweens().cancel(bg.get());
    rt().tweens().cancel(view.get());
    popIn(_show, [onShown] {
        if (onShown) onShown();
    });
}

// Fades backdrop and view together, in 200 when no time is given. isShow drops at once, but the
// box stays visible and the popup flag stays up until the fade ends.
void BoxTemplate::hide(std::optional<double> time, Action onHidden) {
    isShow = false;
    // A pop-in still running must not mark the box shown after it has gone.
    rt().tweens().cancel(bg.get());
    rt().tweens().cancel(view.get());
    double t = time.value_or(200);
    tween(bg, {.to = {{Prop::Alpha, 0}}, .time = t});
    tween(view, {.to = {{Prop::Alpha, 0}}, .time = t, .onComplete = [this, onHidden](DisplayObject&) {
                     isVisible = false;
                     // The flag is cleared before the callbacks. If onHidden shows another box,
                     // that box raises the flag again and nothing here lowers it afterwards.
                     global().isShowPopup = false;
                     if (_hide) _hide();
                     if (onHidden) onHidden();
                 }});
}

// `_setOrientation` runs only on a real change, so repeated calls with the same value cost
// nothing.
void BoxTemplate::setOrientation(const std::string& o) {
    if (o == orientation) return;
    orientation = o;
    if (_setOrientation) _setOrientation();
}

// Compares with the language last applied to this box, so `_setLanguage` runs once per change,
// however often the box is shown.
void BoxTemplate::setLanguage() {
    const std::string& now = global().setting.language;
    if (now == language) return;
    language = now;
    if (_setLanguage) _setLanguage();
}

namespace {

libBmf::TextPtr scoreText(const GroupPtr& parent, const std::string& s, double anchorX, double x, double y) {
    auto t = libBmf::newText(
        {.text = s, .font = "UVN DaLat", .fontSize = 70.0, .base = 2.0, .space = 12.0, .parent = parent});
    // A text that could not be made is passed on as null, so users of the score fields must check
    // them.
    if (!t) return t;
    t->anchorX = anchorX;
    t->setPosition(x, y);
    return t;
}

} // namespace

// Works on a box that already exists, so derived boxes get the same panel and add their own pieces
// to the view afterwards.
void buildTemplate(BoxTemplate& box_) {
    auto* box = &box_;
    box->buildBase(0.4);
    auto& sc = screen();
    auto& v = box->view;
    v->y = -20;
    // popIn reads these fields as the scale to grow back to; they must match the scale set on the
    // view below.
    v->fields.set("dxScale", sc.dxScale);
    v->fields.set("dyScale", sc.dyScale);
    v->xScale = sc.dxScale, v->yScale = sc.dyScale;
    box->frame = std::make_shared<Image>("images/frame1.png", 684, 485);
    v->insert(box->frame);
    box->frametitle = std::make_shared<Image>("images/frame_title1.png", 508, 111);
    // Half the frame's height of 485 is 242.5, so the title strip is centred on the frame's top
    // edge. The title text below uses the same y.
    box->frametitle->y = -242.5;
    v->insert(box->frametitle);
    box->title = libBmf::newText(
        {.text = "", .font = "Arial", .fontSize = 70.0, .base = -2.0, .space = 25.0, .parent = v});
    if (box->title) box->title->setPosition(0, -242.5);
    // Labels are anchored at their left end at -130 and values at their right end at 130, so a
    // longer number grows towards its label and its right edge stays put.
    box->labelScore = scoreText(v, language::get("txt_score") + ":", 0, -130, 170);
    box->textScore = scoreText(v, "000000", 1, 130, 170);
    box->labelHighScore = scoreText(v, language::get("txt_highscore") + ":", 0, -130, 210);
    box->textHighScore = scoreText(v, "000000", 1, 130, 210);
}

BoxTemplatePtr newBoxTemplate() {
    auto box = std::make_shared<BoxTemplate>();
    buildTemplate(*box);
    return box;
}

// The button is not put in any group; the caller inserts it. The name matters, because one handler
// can serve several buttons and tell them apart by it, as BoxMessage::press does.
libUI::ButtonPtr newFrameButton(const std::string& name, const std::string& text, double x, double y,
                                std::function<bool(Event&)> onEvent) {
    return libUI::newButton({.shape = "rect",
                             .fillColor = Color{0, 0, 0, 0},
                             .width = 235,
                             .height = 90,
                             .image = "images/button/frame_button_white.png",
                             .widthImage = 231,
                             .heightImage = 85,
                             .text = text,
                             .font = "UVN ThangVu",
                             .fontSize = 60,
                             .base = 0,
                             .space = 18,
                             .textColor = Color{0, 0, 0, 1},
                             .name = name,
                             .x = x,
                             .y = y,
                             .onEvent = std::move(onEvent),
                             .subsideScale = -0.04,
                             .subsideTime = 20.0});
}

// ---- The message box -----------------------------------------------------------------------------

BoxMessagePtr newBoxMessage(const std::optional<std::string>&, const std::optional<std::string>&,
                            std::optional<int> buttonCount) {
    auto box = std::make_shared<BoxMessage>();
    box->buildBase(0.4);
    auto& sc = screen();
    auto& v = box->view;
    v->fields.set("dxScale", sc.dxScale);
    v->fields.set("dyScale", sc.dyScale);
    v->xScale = sc.dxScale, v->yScale = sc.dyScale;
    // Hidden until popIn sets the alpha back to 1.
    v->alpha = 0;
    box->bgframe = std::make_shared<Rect>(530, 350);
    box->bgframe->setFillColor(0, 0, 0);
    v->insert(box->bgframe);
    box->frame = std::make_shared<Image>("images/frame1.png", 560, 380);
    v->insert(box->frame);
    box->title = libBmf::newText(
        {.text = "", .font = "UVN ButLong2", .fontSize = 60.0, .base = -5.0, .space = 25.0, .parent = v});
    if (box->title) box->title->setPosition(0, -130);
    box->message = libBmf::newText({.text = "",
                                    .font = "UVN DaLat",
                                    .fontSize = 100.0,
                                    .width = 460.0,
                                    .lineHeight = 30.0,
                                    .base = 2.0,
                                    .space = 12.0,
                                    .parent = v});
    if (box->message) box->message->setPosition(0, 30);
    // The box owns the buttons and they own this handler, so a strong pointer would keep the box
    // alive for good. Once the box is gone, a touch is simply consumed.
    std::weak_ptr<BoxMessage> weak = box;
    auto onEvent = [weak](Event& e) {
        auto self = weak.lock();
        return self ? self->press(e) : true;
    };
    box->btnOk = newFrameButton("ok", "", -130, 250, onEvent);
    box->btnCancel = newFrameButton("cancel", "", 130, 250, onEvent);
    v->insert(box->btnOk);
    v->insert(box->btnCancel);
    // Without a count this changes nothing, and both buttons stay where they were created, at -130
    // and 130.
    box->setButton(buttonCount);
    return box;
}

// An absent title or text leaves the current one standing.
void BoxMessage::setMessage(const std::optional<std::string>& t, const std::optional<std::string>& text,
                            std::optional<double> size) {
    if (t && title) title->setText(*t);
    if (text && message) {
        // The size is set anew with every text, so one chosen for an earlier message does not
        // carry over; without a size it is 110, not the 100 the text was created with.
        message->setSize(size.value_or(110));
        message->setText(*text);
    }
}

// Two buttons stand side by side; a single one is centred and the other made transparent. With
// count 1, `which` 2 keeps cancel and any other value keeps ok. Other counts change nothing.
void BoxMessage::setButton(std::optional<int> count, std::optional<int> which) {
    if (count == 2) {
        btnOk->alpha = btnCancel->alpha = 1;
        btnOk->setPosition(-130);
        btnCancel->setPosition(130);
    } else if (count == 1 && which == 2) {
        btnOk->alpha = 0;
        btnCancel->alpha = 1;
        btnCancel->setPosition(0);
    } else if (count == 1) {
        btnOk->alpha = 1;
        btnOk->setPosition(0);
        btnCancel->alpha = 0;
    }
}

void BoxMessage::setLanguage() {
    const std::string& now = global().setting.language;
    if (now == language) return;
    language = now;
    btnOk->setText(language::get("txt_ok"));
    btnCancel->setText(language::get("txt_cancel"));
}

// Both actions are replaced on each call, so one left out is cleared and does not linger from the
// previous message.
void BoxMessage::show(bool dim, Action ok, Action cancel, Action onShown) {
    onOk = std::move(ok);
    onCancel = std::move(cancel);
    bg->isVisible = dim; // hit-testable: it swallows touches either way
    setLanguage();
    cancelOwnTweens();
    // Called back from the box's own pop-in.
    popIn({}, [this, onShown] {
        // press disables the button that closes the box, so both are enabled again here, once the
        // pop-in has finished.
        btnOk->setEnabled(true);
        btnCancel->setEnabled(true);
        if (onShown) onShown();
    });
}

// Shrinks the view to half its rest scale in 100 while the backdrop fades for 200. The box
// disappears when the view is done, so the backdrop's fade is cut short halfway.
void BoxMessage::hide(Action onHidden, bool runCallback) {
    cancelOwnTweens(); // a pop-in still running ends here and isShow stays false
    isShow = false;
    double fx = view->fields.getNumber("dxScale", 1), fy = view->fields.getNumber("dyScale", 1);
    tween(bg, {.to = {{Prop::Alpha, 0}}, .time = 200});
    tween(view, {.to = {{Prop::XScale, fx * 0.5}, {Prop::YScale, fy * 0.5}},
                 .time = 100,
                 .easing = easing::outQuad,
                 .onComplete = [this, onHidden, runCallback](DisplayObject&) {
                     isVisible = false;
                     global().isShowPopup = false;
                     // Copied before onHidden runs, because onHidden may show the box again and
                     // replace both actions.
                     Action ok = onOk, cancel = onCancel;
                     if (onHidden) onHidden();
                     if (!runCallback) return;
                     // With runCallback one stored action runs: cancel if there is one, otherwise
                     // ok.
                     if (cancel)
                         cancel();
                     else if (ok)
                         ok();
                 }});
}

// Handles both buttons. Phases before "ended" are consumed without effect, so an action runs only
// on release.
bool BoxMessage::press(Event& e) {
    if (e.phase != "ended") return true;
    playClick();
    auto target = e.targetObject();
    if (!target) return true;
    if (target->name == "ok") {
        // A copy, since the action may call show and overwrite onOk while it is still running.
        Action ok = onOk;
        if (isHideBoxClickOk) {
            // Disabled first, so a second press during the closing animation cannot run the action
            // twice. The action itself waits until the box has gone.
            btnOk->setEnabled(false);
            hide(ok);
        } else if (ok) {
            // The box stays open and the button enabled, so each further press runs the action
            // again.
            ok();
        }
    } else if (target->name == "cancel") {
        // Cancel closes the box whatever isHideBoxClickOk says, and its action runs after the box
        // has gone.
        btnCancel->setEnabled(false);
        hide(onCancel);
    }
    return true;
}

} // namespace UI_Game
