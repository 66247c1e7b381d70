/*
 * Builds the layered scenery of a level from a JSON layout and runs the bird that slides in with a
 * typed message. newParallaxs() walks the layout's numbered blocks from back to front, has
 * layerObject() turn each record into a rectangle or picture, and returns the layers by number
 * with their starting offsets. The bird's show() chains slide, frame fade and typing, and ends in
 * hide(), which plays the way out. These two share isShow, the "showTextTalk" entry of the global
 * timer list and audio channel 8.
 */
#include "scripts/class/UI_Game_scenery.h"

#include <nlohmann/json.hpp>

#include "libraries/libAudio/libAudio.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/libTable/libTable.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"

namespace UI_Game {
using namespace engine;
using game::global;
using game::screen;
using nlohmann::json;

namespace {

// Indexed by layer number; entry 0 is unused. Only layers 2, 4 and 6 have a ratio, and a ratio of
// 0 marks the layer as fixed.
constexpr double kRatioX[] = {0, 0, 0.8, 0, 0.6, 0, 0.4, 0};
constexpr double kRatioY[] = {0, 0, 0.9, 0, 0.7, 0, 0.5, 0};

// A missing key, a value that is no string and a string that hex2rgb() rejects all give nullopt,
// which lets the callers try the next source.
std::optional<Color> colour(const json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    auto rgb = libFunction::hex2rgb(it->get<std::string>());
    if (!rgb) return std::nullopt;
    return Color{rgb->r, rgb->g, rgb->b, 1};
}

double number(const json& record, const char* key, double fallback) {
    auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : fallback;
}

ObjectPtr layerObject(const json& o, const json& block, bool fixed, bool fromBackgroundFolder) {
    auto& sc = screen();
    std::string name = o.value("name", "");
    double alpha = number(o, "alpha", 1);
    if (name == "rect") {
        std::shared_ptr<Rect> r;
        if (fixed) {
            // A fixed wash covers the screen whatever its layout size.
            r = std::make_shared<Rect>(sc.W + 30, sc.H + 30);
            r->x = sc.CX, r->y = sc.CY;
            if (auto c = colour(o, "color")) r->fill = *c;
        } else {
            r = std::make_shared<Rect>(number(o, "width", 0), number(o, "height", 0));
            r->x = number(o, "x", 0), r->y = number(o, "y", 0);
            // For a moving rect the block's colour wins over the record's; for pictures further
            // down the record's own comes first.
            if (auto c = colour(block, "color"))
                r->fill = *c;
            else if (auto c2 = colour(o, "color"))
                r->fill = *c2;
        }
        r->alpha = alpha;
        return r;
    }
    // Outside the background folder the path depends on the current level, so Level must be set
    // before the layers are built: level 3 and name "tree" give images/maps/3/tree.png.
    std::string path = fromBackgroundFolder
                           ? "images/background/" + name + ".png"
                           : "images/maps/" + std::to_string(global().Level) + "/" + name + ".png";
    auto img = std::make_shared<Image>(path, number(o, "width", 0), number(o, "height", 0));
    img->x = number(o, "x", 0), img->y = number(o, "y", 0);
    img->alpha = alpha;
    auto dark = colour(o, "color");
    if (!dark) dark = colour(block, "color");
    if (dark) {
        auto light = colour(o, "colorLight");
        if (!light) light = colour(block, "colorLight");
        img->filter = FillFilter::Duotone;
        img->duotoneDark = *dark;
        // Without a light colour both ends are the dark one. A colorLight without a color is never
        // read.
        img->duotoneLight = light.value_or(*dark);
    }
    return img;
}

} // namespace

std::map<int, ParallaxLayerPtr> newParallaxs(const GroupPtr& parent, const json& layout, double scaleX,
                                             double scaleY, bool fromBackgroundFolder) {
    std::map<int, ParallaxLayerPtr> layers;
    auto& sc = screen();
    double W = number(layout, "width", sc.W) * scaleX, H = number(layout, "height", sc.H) * scaleY;
    auto bgIt = layout.find("background");
    if (bgIt == layout.end() || !bgIt->is_object()) return layers;
    const json& background = *bgIt;
    // The count sets the highest number tried, so the blocks have to be numbered without gaps:
    // with only parallax1 and parallax3, N is 2 and the third is not reached.
    int N = int(libTable::countElement(background));
    for (int n = N; n >= 1; --n) {
        auto it = background.find("parallax" + std::to_string(n));
        if (it == background.end()) continue;
        auto layer = std::make_shared<ParallaxLayer>();
        parent->insert(layer);
        layer->xScale = scaleX;
        // Past the seventh layer no layout says how it moves: it stays fixed.
        layer->distanceRatioX = n <= 7 ? kRatioX[n] : 0;
        layer->distanceRatioY = n <= 7 ? kRatioY[n] : 0;
        const json& block = *it;
        // A block is either the array itself or an object with "objects" and shared colours.
        // Anything else leaves the layer empty, yet it still gets its offsets and its place in the
        // map.
        const json* objects = &block;
        if (block.is_object()) {
            auto o = block.find("objects");
            objects = o != block.end() ? &*o : nullptr;
        }
        if (objects && objects->is_array())
            for (const auto& o : *objects)
                if (o.is_object())
                    layer->insert(layerObject(o, block.is_object() ? block : json::object(),
                                              layer->distanceRatioX == 0, fromBackgroundFolder));
        // The same as -(W - sc.W) * (1 - ratio). With W = 1000 on a screen of 720, layer 2 starts
        // at 280 * 0.8 - 280 = -56 and layer 6 at -168.
        layer->dx = layer->distanceRatioX == 0 ? 0 : (W - sc.W) * layer->distanceRatioX + (sc.W - W);
        layer->dy = layer->distanceRatioY == 0 ? 0 : (H - sc.H) * layer->distanceRatioY + (sc.H - H);
        layer->x = layer->dx, layer->y = layer->dy;
        layers[n] = layer;
    }
    return layers;
}

// ---- The talking bird ----------------------------------------------------------------------------

namespace {
SoundHandle sound(const std::string& name) {
    auto& audio = global().audio;
    auto it = audio.find(name);
    return it == audio.end() ? SoundHandle{} : it->second;
}
} // namespace

GroupBirdTalkPtr newGroupBirdTalk(const GroupPtr& parent, const std::string& s) {
    auto& sc = screen();
    auto g = std::make_shared<GroupBirdTalk>();
    parent->insert(g);
    g->alpha = 0;
    g->bird = std::make_shared<Image>("images/birdtalk.png", 419, 317);
    g->bird->xScale = sc.dxScale, g->bird->yScale = sc.dyScale;
    // birdDx and birdDy are the resting place that show() slides to. With W = 720 at scale 1 the
    // bird's x is 630, and the frame stands at 300.
    g->birdDx = sc.W - 90 * sc.dxScale, g->birdDy = sc.H - 125 * sc.dyScale;
    g->bird->x = g->birdDx, g->bird->y = g->birdDy;
    g->insert(g->bird);
    g->groupFrame = std::make_shared<Group>();
    g->groupFrame->xScale = sc.dxScale, g->groupFrame->yScale = sc.dyScale;
    g->groupFrame->x = g->birdDx - 330 * sc.dxScale, g->groupFrame->y = g->birdDy - 150 * sc.dyScale;
    g->insert(g->groupFrame);
    g->frame = std::make_shared<Image>("images/talkframe.png", 353, 266);
    g->frame->alpha = 0.8;
    g->groupFrame->insert(g->frame);
    g->text = libBmf::newText({.text = s,
                               .font = "UVN ThangVu",
                               .fontSize = 33.0,
                               .width = 270.0,
                               .lineHeight = 18.0,
                               .base = 0.0,
                               .space = 18.0,
                               .parent = g->groupFrame});
    if (g->text) {
        g->text->setFillColor(0, 0, 0);
        g->text->setPosition(0, -10);
    }
    return g;
}

void GroupBirdTalk::show(const std::optional<std::string>& s, Action onHidden) {
    // A call while the bird is up is dropped together with its onHidden.
    if (isShow) return;
    isShow = true;
    if (s && text) text->setText(*s);
    auto& list = global().timer;
    // isShow is already false during the way out, so a new show() can arrive while those tweens
    // are waiting or running.
    libFunction::removeTimer(list.get("showTextTalk"));
    rt().tweens().cancel(groupFrame.get());
    rt().tweens().cancel(bird.get());
    groupFrame->alpha = 0;
    bird->x = screen().W + bird->width() * bird->xScale / 2;
    // Must follow setText(), so that the letters hidden are those of the new text.
    if (text)
        for (const auto& l : text->letter())
            l.object->isVisible = false;
    alpha = 1;
    Function::playSound(sound("fly"));
    // Run only from this box's own tweens.
    auto typing = [this, onHidden] {
        Function::playSound(sound("typing_keyboard"), libAudio::PlayOptions{.channel = 8, .loops = -1}, true);
        size_t letters = text ? text->letter().size() : 0;
        TimerPtr t;
        if (letters == 0) {
            // Nothing to type: the play-out starts on the next frame.
            t = rt().timers().performWithDelay(scope(), 0, [this, onHidden] { hide(2000, onHidden); });
        } else {
            t = rt().timers().performWithDelay(
                scope(), 20,
                [this, onHidden](TimerEvent& e) {
                    if (!text) return;
                    const auto& ls = text->letter();
                    // count starts at 1, so tick 1 uncovers letter 0. At 20 ms a tick 30 letters
                    // take 600 ms, and the last tick also calls hide().
                    if (size_t(e.count) <= ls.size()) ls[e.count - 1].object->isVisible = true;
                    if (size_t(e.count) >= ls.size()) hide(2000, onHidden);
                },
                int(letters));
        }
        global().timer.set("showTextTalk", t);
    };
    rt().tweens().to(scope(), bird,
                     {.to = {{Prop::X, birdDx}},
                      .time = 500,
                      .easing = easing::outBack,
                      .tag = "tran1",
                      .onComplete = [this, typing](DisplayObject&) {
                          rt().tweens().to(scope(), groupFrame,
                                           {.to = {{Prop::Alpha, 1}},
                                            .time = 200,
                                            .tag = "tran1",
                                            .onComplete = [typing](DisplayObject&) { typing(); }});
                      }});
}

void GroupBirdTalk::hide(std::optional<double> delay, Action onHidden) {
    // The first call wins: it clears isShow, so another during the 2000 ms wait returns here, and
    // its action is not run.
    if (!isShow) return;
    libAudio::stopAudio(8);
    isShow = false;
    libFunction::removeTimer(global().timer.get("showTextTalk"));
    rt().tweens().cancel(groupFrame.get());
    rt().tweens().cancel(bird.get());
    // The delay holds back only the fade; the typing sound and timer stop at once. After typing,
    // the way out takes 2000 + 200 + 500 = 2700 ms.
    rt().tweens().to(scope(), groupFrame,
                     {.to = {{Prop::Alpha, 0}},
                      .time = 200,
                      .delay = delay.value_or(0),
                      .tag = "tran1",
                      .onComplete = [this, onHidden](DisplayObject&) {
                          Function::playSound(sound("fly2"));
                          double off = screen().W + bird->width() * bird->xScale / 2;
                          rt().tweens().to(scope(), bird,
                                           {.to = {{Prop::X, off}},
                                            .time = 500,
                                            .easing = easing::outBack,
                                            .tag = "tran1",
                                            .onComplete = [this, onHidden](DisplayObject&) {
                                                // Done before onHidden, since that may call show()
                                                // again, which sets alpha to 1.
                                                alpha = 0;
                                                if (onHidden) onHidden();
                                            }});
                      }});
}

} // namespace UI_Game
