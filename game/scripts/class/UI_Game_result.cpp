// The level-complete and game-over boxes: the template panel with stars, scores and the choices
// that lead to another scene through a fade and the reloading scene. Each show takes one choice.
#include <algorithm>

#include "engine/effects/effects.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"

namespace UI_Game {
using namespace engine;
using game::global;
using game::screen;

namespace {

// The destination travels as a parameter of the reload scene. The record is copied into the
// callback because that runs when the fade has ended. Without a chapter index the field is left
// out.
void goThroughReload(const std::string& sceneName, std::optional<int> indexChapter = {}) {
    Record params{{"isView", true}, {"sceneName", sceneName}};
    if (indexChapter) params.set("indexChapter", double(*indexChapter));
    screenEffects(rt()).fadeOut([params] { rt().scenes().gotoScene("scripts.reload", params); });
}

} // namespace

// Takes the names of the buttons as commands; the pause box uses it too. A name it does not know
// does nothing.
void choose(const std::string& name) {
    auto& g = global();
    if (name == "next") {
        // The row after the current level decides: Level goes up only when that row exists,
        // otherwise it stays and the menu is opened. On the last of 20 levels, row(21) is looked
        // up and finds none.
        if (const auto* next = levelData::row(g.Level + 1)) {
            g.Level += 1;
            goThroughReload("scripts." + next->chapter, next->indexChapterStart);
        } else {
            goThroughReload("scripts.menu");
        }
    } else if (name == "replay") {
        goThroughReload("scripts.playgame");
    } else if (name == "close") {
        goThroughReload("scripts.menu");
    }
}

namespace {

double bestScore() {
    auto& g = global();
    // Level counts from 1 and the list from 0, so level 3 reads element 2. Level 0 would pass the
    // size test alone and then index -1, hence the separate check. Outside the list the best score
    // is 0.
    if (!g.levelData || g.Level < 1 || size_t(g.Level) > g.levelData->size()) return 0;
    return (*g.levelData)[g.Level - 1].score;
}

void showScores(BoxTemplate& box) {
    if (box.textScore) box.textScore->setText(global().Score);
    if (box.textHighScore) box.textHighScore->setText(bestScore());
}

// The place is the panel's upper right corner: the 619 by 350 background centred at y = -40 ends
// at x = 309.5 and y = -215, and the button sits 12.5 further right and 7.5 higher.
libUI::ButtonPtr closeButton(std::function<bool(Event&)> onEvent) {
    return libUI::newButton({.shape = "rect",
                             .fillColor = Color{0, 0, 0, 0},
                             .width = 80,
                             .height = 80,
                             .image = "images/button/btn_close.png",
                             .widthImage = 51,
                             .heightImage = 52,
                             .name = "close",
                             .x = 322.0,
                             .y = -222.5,
                             .onEvent = std::move(onEvent),
                             .subsideScale = -0.1,
                             .subsideTime = 20.0});
}

std::shared_ptr<Image> image(const GroupPtr& parent, const std::string& path, double w, double h, double x,
                             double y) {
    auto img = std::make_shared<Image>(path, w, h);
    img->x = x, img->y = y;
    parent->insert(img);
    return img;
}

// The handler of both boxes' buttons: one choice per show, the click, then the scene change.
template <class Box> std::function<bool(Event&)> chooser(const std::shared_ptr<Box>& box) {
    std::weak_ptr<Box> weak = box;
    return [weak](Event& e) {
        auto self = weak.lock();
        auto target = e.targetObject();
        if (!self || !target || e.phase != "ended" || self->isChosen) return true;
        // Set at the first press because the fade takes time and further presses may arrive during
        // it; _show clears it for the next round.
        self->isChosen = true;
        playClick();
        choose(target->name);
        return true;
    };
}

} // namespace

BoxCompletePtr newBoxComplete() {
    auto box = std::make_shared<BoxComplete>();
    buildTemplate(*box);
    auto& v = box->view;
    if (box->title) box->title->setFont("UVN ButLong");
    box->container = std::make_shared<Container>(614, 345);
    box->container->y = -40;
    // Index 0 is the back of the view. bgbox is inserted there later than the container, so it
    // ends up behind the light, and both lie behind what buildTemplate() made.
    v->insert(0, box->container);
    box->effectLight = image(box->container, "images/effect_light.png", 680, 680, 0, 0);
    box->bgbox = std::make_shared<Image>("images/bg_box_complete.png", 619, 350);
    box->bgbox->y = -40;
    v->insert(0, box->bgbox);
    box->bird = image(v, "images/bird_complete.png", 389, 294, 0, -40);
    // Offsets 90 * (i - 1) give -90, 0 and 90. The full star is inserted after the empty one at
    // the same place and covers it, so _show only has to set the alpha of the full ones.
    for (int i = 0; i < 3; ++i) {
        box->stars_empty[i] = image(v, "images/star2.png", 70, 66, 90.0 * (i - 1), -190);
        box->stars[i] = image(v, "images/star1.png", 70, 66, 90.0 * (i - 1), -190);
    }
    auto onEvent = chooser(box);
    box->btnClose = closeButton(onEvent);
    box->btnReplay = newFrameButton("replay", "", -150, 302.5, onEvent);
    box->btnNext = newFrameButton("next", "", 150, 302.5, onEvent);
    for (const auto& b : {box->btnClose, box->btnReplay, box->btnNext})
        v->insert(b);

    std::weak_ptr<BoxComplete> weak = box;
    // Held weakly because the box itself stores this function.
    box->_setLanguage = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->title) self->title->setText(language::get("txt_level_complete"));
        if (self->labelScore) self->labelScore->setText(language::get("txt_score"));
        if (self->labelHighScore) self->labelHighScore->setText(language::get("txt_highscore"));
        self->btnReplay->setText(language::get("txt_replay"));
        self->btnNext->setText(language::get("txt_next"));
    };
    box->_show = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->isChosen = false;
        // With Star = 2 the first two stars get alpha 1 and the third 0, and the sound is "star2".
        // The clamp keeps the sound's key between star0 and star3; a name not loaded passes an
        // empty handle.
        int star = global().Star;
        for (int i = 0; i < 3; ++i)
            self->stars[i]->alpha = i + 1 <= star ? 1 : 0;
        auto& audio = global().audio;
        auto it = audio.find("star" + std::to_string(std::clamp(star, 0, 3)));
        Function::playSound(it == audio.end() ? SoundHandle{} : it->second,
                            libAudio::PlayOptions{.channel = 3}, true);
        showScores(*self);
        rt().tweens().cancel(self->effectLight.get());
        self->effectLight->rotation = 0;
        rt().tweens().to(self->effectLight,
                         {.to = {{Prop::Rotation, 360}}, .time = 7000, .iterations = 0, .tag = kBoxTag});
    };
    box->_hide = [weak] {
        if (auto self = weak.lock()) rt().tweens().cancel(self->effectLight.get());
    };
    box->setOrientation(screen().currentOrientation);
    // Has to come last: the buttons were made with empty captions and _setLanguage, which fills
    // them, dereferences both.
    box->setLanguage();
    return box;
}

BoxGameoverPtr newBoxGameover() {
    auto box = std::make_shared<BoxGameover>();
    buildTemplate(*box);
    auto& v = box->view;
    if (box->title) box->title->setFont("UVN ButLong2");
    box->bgbox = image(v, "images/bg_box_gameover.png", 619, 350, 0, -40);
    box->light1 = image(v, "images/light2.png", 248, 79, 0, 80);
    box->bird = image(v, "images/bird_gameover.png", 189, 270, 0, -40);
    box->light2 = image(v, "images/light1.png", 254, 274, 0, -120);
    // The pictures above were inserted over the template's parts, so these are raised again. The
    // later an entry, the higher it ends. Entries can be null and are then passed over.
    for (const ObjectPtr& o :
         std::initializer_list<ObjectPtr>{box->frame, box->frametitle, box->title, box->labelScore,
                                          box->labelHighScore, box->textScore, box->textHighScore})
        if (o) o->toFront();
    auto onEvent = chooser(box);
    box->btnClose = closeButton(onEvent);
    box->btnReplay = newFrameButton("replay", language::get("txt_replay"), 0, 302.5, onEvent);
    v->insert(box->btnClose);
    v->insert(box->btnReplay);
    std::weak_ptr<BoxGameover> weak = box;
    box->_setLanguage = [weak] {
        auto self = weak.lock();
        if (self && self->title) self->title->setText(language::get("txt_gameover"));
    };
    box->_show = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->isChosen = false;
        showScores(*self);
    };
    box->setOrientation(screen().currentOrientation);
    box->setLanguage();
    return box;
}

} // namespace UI_Game
