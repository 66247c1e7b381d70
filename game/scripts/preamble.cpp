/*
 * Plays a story sequence driven by callbacks: each text, when typed to its end, starts a named
 * delay, and the delay starts the next step. galleryStep hides the last record, waits for its fade
 * and then chooses between a line of text, the next record and the exit; showRecord leads back to
 * it. Each RecordGroup builds its sprites only when shown and gives their pictures back when
 * hidden, so the sheets are not all held at once. Timers and tweens go through the scene's after
 * and tween, which lets exit stop what is pending.
 */
#include "scripts/preamble.h"

#include <cmath>
#include <random>

#include "engine/core/log.h"
#include "engine/effects/effects.h"
#include "engine/render/render.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "libraries/sheetDescriptor/sheetDescriptor.h"
#include "scripts/class/Function.h"
#include "scripts/class/chapter_data.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/story_typing.h"

namespace game {
using namespace engine;

namespace {

constexpr const char* kTag = "tran1";

// The table is made anew for each call, so it follows the names as they are now. A key that is not
// in it is returned as it is.
std::string nameOf(const std::string& key) {
    const NameCharacters& n = global().nameCharacters;
    const std::pair<const char*, const std::string*> names[] = {
        {"birdmale", &n.birdmale}, {"birdfemale", &n.birdfemale},
        {"birdbaby", &n.birdbaby}, {"bat", &n.bat},
        {"cat", &n.cat},           {"dino", &n.dino},
        {"gecko", &n.gecko},       {"hawk", &n.hawk},
        {"mouse", &n.mouse},       {"scorpion", &n.scorpion},
        {"snake", &n.snake},       {"spider", &n.spider}};
    for (const auto& [k, v] : names)
        if (key == k) return *v;
    return key;
}

// Where the copies of a record with several sprites stand around its place.
constexpr double kCopyOffset[3][2] = {{-150, -100}, {150, -100}, {0, 100}};

} // namespace

// The same string loads the descriptor and names the pictures for keepPicturesApart and
// releasePictures, so these must all get it from here.
std::string GalleryRecord::imgSheet() const {
    return std::string("images/") + (isBird ? "sheetcharacter/" : "boots/") + key + "_color_sheet";
}

// The order is the order on screen, and a record's index is also its index in slots, descriptions
// and groupObjects. The birds must stay the first three, as galleryStep puts the second line after
// record 3.
const std::array<GalleryRecord, 12>& galleryRecords() {
    static const std::array<GalleryRecord, 12> records = {{
        {.key = "birdmale",
         .isBird = true,
         .direction = -1,
         .values = {"birdmale"},
         .offsetX = -30,
         .offsetY = 20},
        {.key = "birdfemale",
         .isBird = true,
         .direction = 1,
         .values = {"birdmale", "birdfemale"},
         .offsetX = -40,
         .offsetY = 20},
        {.key = "birdbaby",
         .isBird = true,
         .direction = 1,
         .values = {"birdmale", "birdfemale"},
         .offsetX = -40,
         .numObj = 3,
         .isAlpha = true},
        {.key = "bat", .direction = -1, .scale = -1, .values = {"bat"}, .offsetX = -40, .offsetY = 30},
        {.key = "cat", .direction = 1, .scale = -1, .values = {"cat"}, .offsetX = -40},
        {.key = "dino",
         .count = 21,
         .direction = 1,
         .scale = -1,
         .values = {"dino"},
         .offsetX = -20,
         .offsetY = 20},
        {.key = "gecko",
         .count = 15,
         .direction = -1,
         .scale = -1,
         .values = {"gecko"},
         .offsetX = -50,
         .offsetY = 20},
        {.key = "hawk", .direction = 1, .scale = -1, .values = {"hawk"}, .offsetX = -50, .offsetY = -30},
        {.key = "mouse", .direction = -1, .scale = -1, .values = {"mouse"}, .offsetX = -70, .offsetY = -40},
        {.key = "scorpion",
         .count = 31,
         .direction = -1,
         .scale = -1.1,
         .values = {"scorpion"},
         .offsetX = 40,
         .isAlpha = true},
        {.key = "snake",
         .count = 10,
         .time = 600,
         .direction = 1,
         .scale = -1,
         .values = {"snake"},
         .offsetX = -60,
         .offsetY = -20},
        {.key = "spider", .count = 14, .direction = -1, .scale = -1.1, .values = {"spider"}, .offsetX = 30},
    }};
    return records;
}

// ---- A record on screen ---------------------------------------------------------------------------

void RecordGroup::show(std::function<void()> onDone) {
    PreambleScene& sc = *scene_;
    const GalleryRecord& r = galleryRecords()[index_];
    const Screen& s = screen();
    double d = r.direction < 0 ? -1 : 1;
    // Works only while a shared_ptr owns the group, which onCreate sees to.
    auto self = std::static_pointer_cast<Group>(shared_from_this());

    name = libBmf::newText({.text = nameOf(r.key),
                            .font = "UVN ButLong2",
                            .fontSize = 90.0,
                            .base = -2.0,
                            .space = 25.0,
                            .parent = self});
    name->x = s.CX, name->y = 100;
    name->alpha = 0;
    sc.tween(name, {.to = {{Prop::Alpha, 1}}, .time = 500});

    int n = std::max(1, r.numObj);
    for (int j = 1; j <= n; ++j) {
        // Every copy gets a sheet of its own. If one cannot be made, the loop ends and the name
        // and description still appear.
        if (!sc.makeSheet(index_)) break; // said once by makeSheet; the record shows without sprites
        // The sheet passes from the slot to the sprite, so it can be freed as soon as the sprite
        // is.
        auto sheet = std::move(sc.slots[index_]);
        sc.slots[index_] = nullptr;
        auto sprite = std::make_shared<Sprite>(
            std::vector<SpriteSequence>{SpriteSequence::range("default", sheet, 0, r.count, r.time, 0)});
        rt().registerSprite(sprite);
        insert(sprite);
        // The facing depends on the sign of scale and on the side. The bat, scale -1 on the left
        // (d = -1), gets a negative xScale and is mirrored; the hawk, scale -1 on the right, gets
        // a positive one. yScale uses the absolute value, so no sprite is upside down.
        sprite->xScale = s.dxScale * r.scale * (-d);
        sprite->yScale = s.dyScale * std::abs(r.scale);
        // offsetX is mirrored with the side: a negative one moves the sprite away from the centre
        // on either side. The bat with -40 stands at CX - 320, the hawk with -50 at CX + 330.
        double x = s.CX + d * (280 - r.offsetX), y = s.CY + 80 + r.offsetY;
        if (n > 1) x += kCopyOffset[(j - 1) % 3][0], y += kCopyOffset[(j - 1) % 3][1];
        sprite->x = x, sprite->y = y;
        std::weak_ptr<Sprite> weak = sprite;
        // Copies start 0, 100 and 200 ms after one another, so they do not move in step.
        sc.after(100.0 * (j - 1), [weak] {
            if (auto sp = weak.lock()) sp->play();
        });
        int pick = sc.random(1, 3);
        // One draw in three lets the sprite slide in; otherwise, and whenever isAlpha is set, it
        // fades in.
        if (!r.isAlpha && pick == 2) {
            // The slide starts 300 px outside the screen on the sprite's own side: W + 300 for d =
            // 1 and -300 for d = -1.
            sprite->x = s.W * (1 + d) / 2 + 300 * d;
            sc.tween(sprite, {.to = {{Prop::X, x}}, .time = 1500});
        } else {
            sprite->alpha = 0;
            sc.tween(sprite, {.to = {{Prop::Alpha, 1}}, .time = 500});
        }
        charaters.push_back(sprite);
    }

    content = newStoryText(self, 550, 28);
    content->anchorX = 0, content->anchorY = 0;
    // The text takes the half the character leaves free: it begins at 40 for d = 1 and at W / 2 +
    // 40 for d = -1.
    content->x = s.W * (1 - d) / 4 + 40, content->y = s.CY - 100;
    const auto* typing = sc.sounds.size() > 1 ? &sc.sounds[1] : nullptr;
    timer = typeText(sc, content, sc.descriptions[index_], 10, typing, std::move(onDone));
}

// Typing is stopped first, as its text is about to be removed. The members are cleared at once
// while the tweens finish the fading, so a second call finds nothing to fade or release.
void RecordGroup::hide() {
    libFunction::removeTimer(timer);
    timer = nullptr;
    auto fadeAway = [this](const ObjectPtr& o, std::string release) {
        if (!o) return;
        scene_->tween(o, {.to = {{Prop::Alpha, 0}}, .time = 500, .onComplete = [release](DisplayObject& obj) {
                              obj.removeSelf();
                              // The name goes with the sprites: their pictures are unused from now.
                              if (!release.empty()) releasePictures(rt(), release);
                          }});
    };
    fadeAway(content, "");
    for (const auto& sp : charaters)
        fadeAway(sp, "");
    // Only the name carries the sheet to release, so the pictures are given back once even for a
    // record with three sprites.
    fadeAway(name, galleryRecords()[index_].imgSheet());
    content = nullptr, name = nullptr;
    charaters.clear();
}

// ---- The scene ------------------------------------------------------------------------------------

bool PreambleScene::makeSheet(size_t i) {
    const GalleryRecord& r = galleryRecords()[i];
    // The descriptor is read from its file every time and kept by nobody: the sprite holds the sheet.
    auto d = loadSheetDescriptor(r.imgSheet());
    // A descriptor without a sheet or without any playable frame counts the same as none at all.
    if (!d || !d->sheet || d->playableFrames() == 0) {
        engine::log("preamble: no sheet for " + r.key + ", shown without its sprites");
        return false;
    }
    slots[i] = d->sheet;
    return true;
}

// Each delay is entered in the global timer list, which is how exit can cancel it, and under a
// name as well when one is given.
TimerPtr PreambleScene::after(double ms, std::function<void()> fn, const std::string& name) {
    auto t = global().timer.add(rt().timers().performWithDelay(scope(), ms, std::move(fn)));
    if (!name.empty()) global().timer.set(name, t);
    return t;
}

// Sets the common tag over whatever the caller gave. A null object gives a null tween.
TweenPtr PreambleScene::tween(const ObjectPtr& obj, TweenOptions opt) {
    if (!obj) return nullptr;
    opt.tag = kTag;
    return rt().tweens().to(scope(), obj, std::move(opt));
}

int PreambleScene::random(int a, int b) {
    return std::uniform_int_distribution<int>(a, b)(rt().random());
}

void PreambleScene::onCreate(const Record&) {
    auto& g = global();
    lines = chapter_data::entry(g.setting.language, "preamble").intro;
    const auto& records = galleryRecords();
    for (size_t i = 0; i < records.size(); ++i) {
        // The names go in as the description's numbered values: "birdbaby" gets the male's name
        // first and the female's second.
        std::vector<Value> values;
        for (const auto& k : records[i].values)
            values.emplace_back(nameOf(k));
        descriptions[i] = language::get("description_" + records[i].key, values);
        // Each record's pictures are given back as soon as its sprites are gone.
        keepPicturesApart(rt(), records[i].imgSheet());
    }
    // The positions matter: 0 is the background music started below, and 1 is the typing sound
    // that showText and RecordGroup::show look up by index.
    sounds = {{{.name = "bg_preamble", .isBackground = true}}, {{.name = "typing_keyboard", .loops = -1}}};
    UI_Chapter::loadAudiosTrailer(sounds);
    UI_Chapter::playAudiosTrailer(*this, &sounds[0]);
    content = newStoryText(view());
    for (size_t i = 0; i < records.size(); ++i) {
        // The groups are empty until show is called, so making all of them here loads no sheet.
        auto grp = std::make_shared<RecordGroup>(*this, i);
        view()->insert(grp);
        groupObjects.push_back(grp);
    }
    btnSkip = UI_Chapter::newButtonSkip(view(), *this, [this](Event& e) {
        // Other phases of the touch are consumed without effect, and so is a press once the exit
        // has begun.
        if (e.phase != "ended") return true;
        if (exiting_) return true;
        Function::playClick();
        if (btnSkip) btnSkip->setEnabled(false);
        exit();
        return true;
    });
}

bool PreambleScene::backPressed(Event&) {
    // The back key acts as a press on SKIP, so both leave by the same way. While a popup is open
    // the key is consumed without doing anything.
    if (!global().isShowPopup) UI_Chapter::pressButton(btnSkip);
    return true;
}

void PreambleScene::showText(int line, std::function<void()> onDone) {
    // A line the chapter does not have is typed as an empty text.
    std::string text = chapter_data::line(lines, line).value_or("");
    const auto* typing = sounds.size() > 1 ? &sounds[1] : nullptr;
    global().timer.set("showTextContent", typeText(*this, content, text, 25, typing, std::move(onDone)));
}

void PreambleScene::onShow(const Record&) {
    // After the first line the two delays add up to 1.1 s before it disappears and the gallery
    // begins.
    showText(1, [this] {
        after(
            100,
            [this] {
                after(
                    1000,
                    [this] {
                        content->alpha = 0;
                        galleryStep();
                    },
                    "delayShow");
            },
            "delayShow");
    });
}

// The first call finds last_ at 0, so there is nothing to hide and no wait.
void PreambleScene::galleryStep() {
    double wait = 0;
    if (last_ > 0) {
        groupObjects[size_t(last_) - 1]->hide();
        slots[size_t(last_) - 1] = nullptr;
        // As long as the fade in RecordGroup::hide, so the old record is gone before anything new
        // appears.
        wait = 500;
    }
    after(
        wait,
        [this] {
            // next_ counts from 1 and reaches 13 after the twelfth record; the third line then
            // stays for 4 s before the exit.
            if (next_ > groupObjects.size()) {
                showText(3, [this] {
                    after(
                        4000, [this] { exit(); }, "delayShow");
                });
                return;
            }
            // Comes true once only: the showRecord that follows the second line sets last_ to 4.
            if (last_ == 3) {
                showText(2, [this] {
                    after(
                        1000,
                        [this] {
                            content->alpha = 0;
                            showRecord();
                        },
                        "delayShow");
                });
                return;
            }
            showRecord();
        },
        "delayShow");
}

void PreambleScene::showRecord() {
    // The index counts from 1 here: the first call takes i = 1, shows groupObjects[0] and leaves
    // next_ at 2.
    size_t i = next_++;
    last_ = int(i);
    groupObjects[i - 1]->show([this] {
        // The 4 s of reading time begin when the description has been typed, not when the record
        // appears.
        after(
            4000, [this] { galleryStep(); }, "delayShowObjNext");
    });
}

void PreambleScene::exit() {
    // The end of the gallery and SKIP can both lead here; the second call is ignored.
    if (exiting_) return;
    exiting_ = true;
    isGotoScene = true; // no trailer sound starts any more
    for (auto& s : slots)
        s = nullptr;
    auto& g = global();
    // Clears the pending steps, so no further record or line starts during the fade. The volume
    // timer must be added after this, or it would be removed with the others.
    g.timer = libFunction::removeArrayTimer(g.timer);
    g.timer.add(libAudio::decreaseVolume(1, 0.4, [] { libAudio::stopAudio(1); }));
    // The change of scene waits for the fade to end and goes through the reloading scene, which is
    // told to continue to the menu.
    screenEffects(rt()).fadeOut(scope(), [] {
        rt().scenes().gotoScene("scripts.reload",
                                {{"isView", true}, {"sceneName", std::string("scripts.menu")}});
    });
}

void PreambleScene::onHide() {
    libAudio::stopAudio();
    for (auto& s : slots)
        s = nullptr;
    // Goes through all records, because after a SKIP the one on screen has not been hidden and its
    // pictures are still kept.
    for (const auto& r : galleryRecords())
        releasePictures(rt(), r.imgSheet());
}

std::unique_ptr<engine::Scene> makePreambleScene() {
    return std::make_unique<PreambleScene>();
}

} // namespace game
