// A defence level's construction, heads-up display and lifecycle (show, run, pause, resume, stop).
#include "scripts/class/Game_defence.h"

#include "engine/audio/audio.h"
#include "engine/effects/effects.h"
#include "engine/physics/physics.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Function.h"
#include "scripts/class/Game_level.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"

namespace Game {
namespace {

using engine::Prop;

engine::physics::World& world() {
    return rt().service<engine::physics::World>();
}

using levels::list;
using levels::num;
using levels::readLayout;
using levels::sound;
using levels::soundName;

// Alpha 0 keeps the wall unseen. Its index and the isCollide mark are stored in the object's
// fields, so code that holds only a display object can still read which side it is.
std::shared_ptr<engine::Rect> wall(double x, double y, double w, double h, int index) {
    auto r = std::make_shared<engine::Rect>(w, h);
    r->x = x, r->y = y;
    r->alpha = 0;
    r->name = "wall";
    r->fields.set("index", double(index));
    r->fields.set("isCollide", true);
    return r;
}

// The box takes half sizes, read from the rectangle itself, so the rectangle must have its final
// size first: a ground 80 high gives a halfHeight of 40. Bounce is 0 for every body made here.
void addBox(const std::shared_ptr<engine::Rect>& r, engine::physics::BodyType type, bool sensor,
            double friction = 0.3) {
    libPhysics::Fixture f;
    f.box = engine::physics::BoxShape{.halfWidth = r->width() / 2, .halfHeight = r->height() / 2};
    f.isSensor = sensor;
    f.friction = friction;
    f.bounce = 0;
    world().addBody(r, type, {f});
}

} // namespace

std::shared_ptr<GameGroup> newDefence() {
    // A level number without a table row still gives a playable level: the empty record makes
    // build() fall back to its defaults for chapter, music, layout and protected object.
    static const levelData::LevelRecord none;
    const auto* row = levelData::row(game::global().Level);
    return newDefence(row ? *row : none);
}

std::shared_ptr<GameGroup> newDefence(const levelData::LevelRecord& row) {
    // The object must be owned by a shared_ptr before build() runs, because build() and buildHud()
    // call shared_from_this(), which throws without an owner. That is why this work isn't done in
    // a constructor.
    auto g = std::make_shared<DefenceGame>();
    g->isDefence = true;
    g->build(row);
    return g;
}

// Sets up the level in dependency order: data and layout first, then the size, the physics groups
// with walls and ground, the creatures, the display, and last the camera. Call it once, before
// show().
void DefenceGame::build(const levelData::LevelRecord& row) {
    auto& st = game::global();
    auto& sc = game::screen();
    // The world is started and held at once, so the bodies added below stay where they are put
    // until startPlay() starts it again.
    world().start();
    world().pause();
    rt().service<engine::Audio>().stop();
    level = st.Level;
    if (row.dataObjects) data = *row.dataObjects;
    // The protect record is read once, with its defaults; the level table itself stays as it is.
    if (!data.protect.type) data.protect.type = "egg";
    chapter = row.chapter.empty() ? "chapter1" : row.chapter;
    indexChapterEnd = row.indexChapterEnd;
    layout = readLayout(row.datafile);
    const auto& L = layout;
    music = soundName(row.audioBg, "/bg/", "ingame2_1");
    ambient = soundName(row.audioEff, "/effect/", "efbg1");
    std::vector<std::string> stoneSounds;
    for (const auto& s : data.stone)
        if (const auto* r = DataObjects::obstruction(s.name))
            stoneSounds.insert(stoneSounds.end(), r->audioName.begin(), r->audioName.end());
    Objects::loadSounds(stoneSounds);
    // The result of an earlier level must not carry over into this one.
    st.Star = 0, st.Score = 0;
    // The layout may set its own size; the screen size fills in for a missing value. NX is the
    // horizontal centre of play and is W / 2 unless centerPoint gives an x, so W = 2000 alone
    // gives NX = 1000.
    W = num(L, "width", sc.W), H = num(L, "height", sc.H);
    NX = W / 2;
    if (auto c = L.find("centerPoint"); c != L.end() && c->is_object()) NX = num(*c, "x", W / 2);

    // Names come from all battles, not just the first, whose boots are the only ones created
    // below. destroy() clears these sheets again.
    std::vector<std::string> names;
    for (const auto& w : data.battles)
        for (const auto& e : w.boots)
            if (!e.name.empty()) names.push_back(e.name);
    DataObjects::fillBootSheets(names);

    auto self = std::static_pointer_cast<DefenceGame>(shared_from_this());
    groupParallax = UI_Game::newParallaxs(self, L, 1, 1, true);
    groupGameView = std::make_shared<engine::Group>();
    _viewContentWidth = W, _viewContentHeight = H, _centerPoint = NX;
    insert(groupGameView);
    groupPhysics = std::make_shared<engine::Group>();
    groupGameView->insert(groupPhysics);
    pointTouch = std::make_shared<engine::Circle>(5);
    pointTouch->alpha = 0;
    groupPhysics->insert(pointTouch);
    // The top and bottom walls lie 2m outside the level, the side walls m outside. With W = 1000
    // and m = 100 the top wall runs from -100 to 1100, just where the side walls stand, and the
    // side walls are H + 4m long to reach it, so the ring is closed.
    double m = Arena::kWallMargin;
    walls[1] = wall(W / 2, -2 * m, W + 2 * m, 2, 1);
    walls[2] = wall(W / 2, H + 2 * m, W + 2 * m, 2, 2);
    walls[3] = wall(-m, H / 2, 2, H + 4 * m, 3);
    walls[4] = wall(W + m, H / 2, 2, H + 4 * m, 4);
    for (auto& [i, w] : walls) {
        groupPhysics->insert(w);
        // The walls are sensors: they report a contact but do not hold anything back. The cast
        // holds because wall() makes a Rect each time.
        addBox(std::static_pointer_cast<engine::Rect>(w), engine::physics::BodyType::Kinematic, true);
    }
    // Without a layout entry the ground is 80 high and centred at H - 40, so its top edge is at H
    // - 80 and its bottom at H. Each value of the first physics entry replaces its default
    // separately.
    double gx = W / 2, gy = H - 40, gw = 1.5 * W, gh = 80;
    if (auto gr = L.find("ground"); gr != L.end() && gr->is_object()) {
        const auto& phys = list(*gr, "physics");
        if (!phys.empty() && phys[0].is_object())
            gx = num(phys[0], "x", gx), gy = num(phys[0], "y", gy), gw = num(phys[0], "width", gw),
            gh = num(phys[0], "height", gh);
    }
    rectGround = std::make_shared<engine::Rect>(gw, gh);
    rectGround->x = gx, rectGround->y = gy;
    rectGround->alpha = 0;
    rectGround->name = "ground";
    rectGround->fields.set("isCollide", true);
    groupPhysics->insert(rectGround);
    // Unlike the walls, the ground is solid and fixed, and has friction 1 instead of the default
    // 0.3.
    addBox(rectGround, engine::physics::BodyType::Static, false, 1);

    const auto& protect = data.protect;
    // A "female" is a single protected object with hit points. As a sensor without gravity it
    // neither falls nor pushes others away, so it keeps the height given here.
    if (*protect.type == "female") {
        auto o = Objects::newEgg(*this, protect, 1);
        o->dx = o->x = NX;
        o->dy = o->y = H - Arena::kBottomPadding;
        if (auto body = engine::physics::World::bodyOf(*o)) {
            body->setSensor(true);
            body->setGravityScale(0);
        }
        o->hp = protect.hp.value_or(3);
        egg.push_back(o);
    } else {
        for (int i = 1; i <= Arena::kProtected; ++i) {
            auto o = Objects::newEgg(*this, protect, i);
            // The second object stands at NX and the others beside it, 8 closer than their
            // diameter. With radius 20 the step is 32, so the first three stand at NX - 32, NX and
            // NX + 32; eggs also lean by -10, 0 and 10 degrees.
            o->dx = o->x = NX + (2 * o->radius - 8) * (i - 2);
            o->dy = o->y = H - 80 - o->radius;
            if (o->type == "egg") o->rotation = 10.0 * (i - 2);
            egg.push_back(o);
        }
    }
    groupBoots = std::make_shared<engine::Group>();
    groupPhysics->insert(groupBoots);
    // Only the first battle's boots are made here; they wait for startPlay(). Their index counts
    // from 1.
    if (!data.battles.empty())
        for (size_t i = 0; i < data.battles[0].boots.size(); ++i)
            boots.push_back(Objects::newBoot2(*this, groupBoots, data.battles[0].boots[i], int(i) + 1));
    groupLight = std::make_shared<engine::Group>();
    groupPhysics->insert(groupLight);
    size_t n = data.birds.size();
    for (size_t i = 0; i < n; ++i) {
        auto b = Objects::newBird2(*this, data.birds[i].type);
        // Centres the row on NX for any count: three birds get the factors -1, 0 and 1, two birds
        // get -0.5 and 0.5.
        b->dx = b->x = NX + Arena::kBirdSpacing * (double(i + 1) - (double(n) / 2 + 0.5));
        b->dy = b->y = H - sc.H / 2;
        b->paddingBottom = Arena::kBottomPadding;
        b->isReturnNest = data.birds[i].returnNest;
        birds.push_back(b);
    }
    groupStone = std::make_shared<engine::Group>();
    groupPhysics->insert(groupStone);
    for (const auto& r : list(L, "obstructions"))
        obstructions.push_back(buildHazard(groupPhysics, r, level));
    for (const auto& r : list(L, "maps"))
        maps.push_back(Objects::newObjectMap(groupPhysics, r, level));

    groupGround = std::make_shared<engine::Group>();
    groupGameView->insert(groupGround);
    if (auto gr = L.find("ground"); gr != L.end() && gr->is_object())
        for (const auto& v : list(*gr, "view")) {
            auto pic = std::make_shared<engine::Image>("images/background/" + v.value("name", "") + ".png",
                                                       num(v, "width", 0), num(v, "height", 0));
            pic->x = num(v, "x", 0), pic->y = num(v, "y", 0);
            groupGround->insert(pic);
            groundObjects.push_back(pic);
            groundData.push_back(v);
        }
    groupEffect = std::make_shared<engine::Group>();
    groupGameView->insert(groupEffect);
    groupScoreEffect = std::make_shared<engine::Group>();
    groupGameView->insert(groupScoreEffect);
    groupCombo = std::make_shared<engine::Group>();
    // This group and the display go into the level itself, not into groupGameView, so they stay
    // put on screen when the camera moves that group.
    insert(groupCombo);
    buildHud();

    // A plain pointer to a bird owned by the birds list; it is null when the level has no birds,
    // hence the check before the camera call.
    current = birds.empty() ? nullptr : birds[0].get();
    // Puts NX in the middle of the screen and the level's bottom edge on the screen's. A screen of
    // 1000 x 600 with NX = 800 and H = 1000 gives x = -300 and y = -400. The camera then takes the
    // first bird's position, without the flag set.
    groupGameView->x = sc.W / 2 - NX;
    groupGameView->y = sc.H - H;
    if (current) cameraFollow({current->x, current->y}, false);
    for (auto& [k, layer] : groupParallax)
        layer->move(-groupGameView->x, -groupGameView->y);
    // Stored after the parallax layers have taken the starting offset, so that offset is not
    // counted as later movement.
    prevX = groupGameView->x, prevY = groupGameView->y;
}

void DefenceGame::buildHud() {
    auto& sc = game::screen();
    auto self = std::static_pointer_cast<DefenceGame>(shared_from_this());
    btnPause = libUI::newButton({.shape = "rect",
                                 .fillColor = engine::Color{0, 0, 0, 0},
                                 .width = 70,
                                 .height = 70,
                                 .image = "images/button/btn_pause.png",
                                 .widthImage = 44,
                                 .heightImage = 45,
                                 .name = "pause",
                                 .x = sc.W - 35 * sc.dxScale,
                                 .y = 35 * sc.dyScale,
                                 .xScale = sc.dxScale,
                                 .yScale = sc.dyScale,
                                 .onEvent =
                                     [this](engine::Event& e) {
                                         // Only a release on the button itself pauses; other
                                         // phases and targets are swallowed by returning true.
                                         auto target = e.targetObject();
                                         if (e.phase != "ended" || !target || target->name != "pause")
                                             return true;
                                         Function::playClick();
                                         pause();
                                         return true;
                                     },
                                 .subsideScale = 0.1,
                                 .subsideTime = 20});
    // Stays off during the fade-in; run() turns it on.
    btnPause->setEnabled(false);
    insert(btnPause);

    groupScore = std::make_shared<engine::Group>();
    groupScore->x = 20, groupScore->y = 35;
    groupScore->xScale = sc.dxScale, groupScore->yScale = sc.dyScale;
    groupScore->alpha = 0; // no score shows during play
    lableScore = libBmf::newText({.text = language::get("txt_score") + ":",
                                  .font = "UVN DaLat",
                                  .fontSize = 70,
                                  .parent = groupScore});
    textScore = libBmf::newText({.text = "0", .font = "UVN DaLat", .fontSize = 70, .parent = groupScore});
    if (lableScore) lableScore->anchorX = 0;
    if (textScore && lableScore) textScore->anchorX = 0, textScore->x = lableScore->width() + 10;
    insert(groupScore);

    const std::string& type = *data.protect.type;
    groupEggLife = std::make_shared<engine::Group>();
    groupEggLife->xScale = sc.dxScale, groupEggLife->yScale = sc.dyScale;
    struct Icon {
        const char* path;
        double w, h;
    };
    Icon icon = type == "straw"  ? Icon{"images/items/straw.png", 36, 30}
                : type == "bird" ? Icon{"images/bird_baby.png", 35, 37}
                                 : Icon{"images/egg.png", 28, 35};
    for (int i = 0; i < Arena::kProtected; ++i) {
        auto pic = std::make_shared<engine::Image>(icon.path, icon.w, icon.h);
        pic->anchorX = 0;
        pic->x = 20 + 36 * i, pic->y = 35;
        groupEggLife->insert(pic);
        eggIcons.push_back(pic);
    }
    insert(groupEggLife);
    // Hearts replace the life icons here. The icons are still created, but their group is hidden.
    if (type == "female") {
        groupEggLife->isVisible = false;
        groupHp = std::make_shared<engine::Group>();
        groupHp->xScale = sc.dxScale, groupHp->yScale = sc.dyScale;
        hpMax = hpValue = data.protect.hp.value_or(3);
        for (int i = 0; i < hpMax; ++i) {
            // Each place holds an empty and a full heart at the same spot, so hiding the full one
            // leaves the empty one to be seen.
            auto empty = std::make_shared<engine::Image>("images/heart2.png", 30, 26);
            auto full = std::make_shared<engine::Image>("images/heart1.png", 30, 26);
            empty->x = full->x = 35 + 36 * i;
            empty->y = full->y = 35;
            groupHp->insert(empty);
            groupHp->insert(full);
            heartsEmpty.push_back(empty);
            hearts.push_back(full);
        }
        insert(groupHp);
    }
    textTran = libBmf::newText({.text = "Tran 1", .font = "Arial", .fontSize = 100, .parent = self});
    if (textTran) textTran->x = sc.CX, textTran->y = 30, textTran->alpha = 0;

    std::string goal = language::get("protect_completed", {language::get("txt_protect_" + type)});
    groupBirdTalk = UI_Game::newGroupBirdTalk(self, goal);
    boxPause = UI_Game::newBoxPause([this] { resume(); });
    insert(boxPause);
    boxGameover = UI_Game::newBoxGameover();
    insert(boxGameover);
}

// With three hearts, setHp(2) hides only the third full one. Zero or less hides them all, and a
// value above the number of hearts shows them all.
void DefenceGame::setHp(int hp) {
    hpValue = hp;
    for (size_t i = 0; i < hearts.size(); ++i)
        hearts[i]->isVisible = static_cast<int>(i) < hp;
}

// The index counts from 1, and one out of range is ignored. The slot is emptied, not erased, so
// the other indexes stay valid; eachLive() skips the gap.
void DefenceGame::clearEgg(int index) {
    if (index >= 1 && static_cast<size_t>(index) <= egg.size()) egg[index - 1].reset();
}

// Opens the level in stages: sound, frame listener and birds start now, run() follows the fade-in,
// and startPlay() follows the goal banner. Boots, protected objects and physics wait for that last
// stage.
void DefenceGame::show() {
    Function::playMusic(sound(music), 1);
    if (auto a = sound(ambient)) libAudio::playAudio(a, libAudio::PlayOptions{.channel = 10, .loops = -1});
    frameListener_ = game::eachframe().add(scope(), [this] { frame(); });
    // The check keeps a second show() from adding another listener to the banner.
    if (!bannerListener_)
        bannerListener_ = groupBirdTalk->addEventListener("touch", [this](engine::Event& e) {
            // A tap closes the banner early. This path and the callback given in run() both lead
            // to startPlay(), which lets only the first through.
            if (e.phase == "began" && groupBirdTalk->isShow) groupBirdTalk->hide(0, [this] { startPlay(); });
            return true;
        });
    startAll(birds);
    startAll(obstructions);
    if (birds.size() > 1) birds[1]->returnNest();
    engine::screenEffects(rt()).fadeIn(scope(), [this] { run(); });
}

void DefenceGame::run() {
    btnPause->setEnabled(true);
    groupBirdTalk->show({}, [this] { startPlay(); });
}

void DefenceGame::startPlay() {
    if (isRun) return;
    isRun = true;
    addTouchHandlers();
    playInput = true;
    world().start();
    std::optional<double> delay;
    // The delay stays empty when there is no battle or the battle names none; startAll() hands it
    // on to boots whose start() accepts one.
    if (!data.battles.empty()) delay = data.battles[0].delay;
    if (!data.battles.empty()) startAll(boots, delay);
    startAll(egg);
    armStones();
}

// Every handle is cleared after removal, so a repeated call does nothing more. Touched objects are
// held weakly, as some may be gone by now; those need no removal.
void DefenceGame::inputStop() {
    if (touchListener_) rt().removeEventListener("touch", touchListener_);
    touchListener_ = 0;
    for (auto& [wo, id] : objectTouches_)
        if (auto o = wo.lock()) o->removeEventListener("touch", id);
    objectTouches_.clear();
    if (frameListener_) game::eachframe().remove(frameListener_);
    frameListener_.reset();
    if (btnPause) btnPause->setEnabled(false);
    playInput = false;
}

void DefenceGame::pause() {
    // While the box is closing, a new pause would be undone by the pending callback in resume(),
    // so it is refused.
    if (resumePending) return;
    world().pause();
    libAudio::pauseAudio();
    auto& st = game::global();
    st.isPause = true;
    // Tweens, timers and objects are held separately, so a new moving part must belong to one of
    // these groups to stop with the level. resume() must release the same set.
    libFunction::pauseTransition(std::string("tran1"));
    libFunction::pauseArrayTimer(timers);
    libFunction::pauseArrayTimer(st.timer);
    pauseAll(boots);
    pauseAll(birds);
    pauseAll(egg);
    boxPause->show();
}

void DefenceGame::resume() {
    if (resumePending) return;
    resumePending = true;
    // Play continues only after the box has closed. Until then resumePending stays set, so a
    // second press cannot run this callback twice.
    boxPause->hide([this] {
        resumePending = false;
        auto& st = game::global();
        libFunction::resumeTransition(std::string("tran1"));
        libFunction::resumeArrayTimer(timers);
        libFunction::resumeArrayTimer(st.timer);
        st.isPause = false;
        world().start();
        libAudio::resumeAudio();
        resumeAll(boots);
        resumeAll(birds);
        resumeAll(egg);
    });
}

// Timers go first, so none of them can fire into objects that have been stopped. The banner
// listener is removed here because inputStop() does not cover it.
void DefenceGame::stop() {
    timers = libFunction::removeArrayTimer(timers);
    stopAll(boots);
    stopAll(birds);
    stopAll(egg);
    stopAll(obstructions);
    inputStop();
    if (bannerListener_) groupBirdTalk->removeEventListener("touch", bannerListener_);
    bannerListener_ = 0;
    world().stop();
    rt().service<engine::Audio>().stop();
}

void DefenceGame::destroy() {
    // A bird's slot may be null, and the boxes exist only once buildHud() has run, so each is
    // checked.
    for (auto& b : birds)
        if (b) b->destroy();
    if (boxGameover) boxGameover->destroy();
    if (boxPause) boxPause->destroy();
    DataObjects::clearBootSheets();
}

} // namespace Game
