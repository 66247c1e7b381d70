// A flight level's construction, heads-up display and lifecycle (show, run, pause, resume, stop).
#include "scripts/class/Game_flight.h"

#include "engine/audio/audio.h"
#include "engine/effects/effects.h"
#include "engine/physics/physics.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/particleDesigner/particleDesigner.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Function.h"
#include "scripts/class/Game_level.h"
#include "scripts/class/Objects_hazard.h"
#include "scripts/class/Objects_predator.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"

namespace Game {
namespace {

using engine::Prop;

// Builds a flight level from its data row and layout, then drives it through its states. new_()
// fills the scene while physics is paused, and buildHud() lays the display on top. show() starts
// music, the frame listener and the objects, run() brings up the goal banner, and startPlay()
// flies the birds in and only then switches on physics, touch and contacts. The flags isRun,
// playInput and resumePending keep these stages apart. Timers kept in the level's list and tweens
// tagged "tran1" freeze in pause() and continue in resume(), while stop() takes down listeners,
// objects and the world.
engine::physics::World& world() {
    return rt().service<engine::physics::World>();
}

using levels::list;
using levels::num;
using levels::readLayout;
using levels::sound;
using levels::soundName;

// The result may be null, which is why alpha is set under a test and bannerText in buildHud tests
// it again.
libBmf::TextPtr text(const std::string& s, double size, const engine::GroupPtr& parent, double alpha = 1) {
    auto t = libBmf::newText({.text = s, .font = "UVN DaLat", .fontSize = size, .parent = parent});
    if (t) t->alpha = alpha;
    return t;
}

// The group sits at the screen's centre, so texts added later use offsets from there. It stays
// hidden until showBanner() reveals it.
engine::GroupPtr banner(FlightGame& g, double bandHeight) {
    auto& sc = game::screen();
    auto b = std::make_shared<engine::Group>();
    b->x = sc.CX, b->y = sc.CY;
    auto band = std::make_shared<engine::Rect>(sc.W, bandHeight);
    band->setFillColor(0, 0, 0, 1);
    band->alpha = 0.5;
    b->insert(band);
    b->isVisible = false;
    g.insert(b);
    return b;
}

// Needs g to be owned by a shared_ptr already, because it calls shared_from_this(). It also reads
// g.goalMet's companions from the row, so the goal line and the icon row depend on the same two
// fields.
void buildHud(FlightGame& g, const levelData::LevelRecord& row) {
    auto& sc = game::screen();
    auto& st = game::global();
    // Callbacks stored in the game's own children hold it weakly. A strong pointer would let the
    // game and its button keep each other alive.
    std::weak_ptr<FlightGame> weak = std::static_pointer_cast<FlightGame>(g.shared_from_this());
    g.btnPause =
        libUI::newButton({.shape = "rect",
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
                              [weak](engine::Event& e) {
                                  auto self = weak.lock();
                                  auto target = e.targetObject();
                                  if (!self || e.phase != "ended" || !target || target->name != "pause")
                                      return true;
                                  Function::playClick();
                                  self->pause();
                                  return true;
                              },
                          .subsideScale = 0.1,
                          .subsideTime = 20});
    // Stays off through the fade-in; run() enables it. backPressed() tests the same flag, so the
    // back key is held off too.
    g.btnPause->setEnabled(false);
    g.insert(g.btnPause);

    g.groupScore = std::make_shared<engine::Group>();
    g.groupScore->x = 20, g.groupScore->y = 35;
    g.groupScore->xScale = sc.dxScale, g.groupScore->yScale = sc.dyScale;
    g.groupScore->alpha = 0; // no score shows during play
    g.lableScore = text(language::get("txt_score") + ":", 70, g.groupScore);
    g.textScore = text("0", 70, g.groupScore);
    g.insert(g.groupScore);

    g.groupHp = std::make_shared<engine::Group>();
    g.groupHp->xScale = sc.dxScale, g.groupHp->yScale = sc.dyScale;
    // Each life gets an empty heart with a full one inserted over it at the same spot, 36 apart: x
    // is 35, 71 and 107 for three lives. Only the full ones go into g.hearts, so hiding one
    // uncovers the empty heart.
    for (int i = 0; i < st.numLife; ++i) {
        auto empty = std::make_shared<engine::Image>("images/heart2.png", 30, 26);
        auto full = std::make_shared<engine::Image>("images/heart1.png", 30, 26);
        empty->x = full->x = 35 + 36 * i;
        empty->y = full->y = 35;
        g.groupHp->insert(empty);
        g.groupHp->insert(full);
        g.hearts.push_back(full);
    }
    // The icon row needs both an item type and a count; with either absent, groupTarget stays null
    // and the goal text falls back to finding the exit.
    if (row.typeItemEat && row.numItemEat) {
        g.groupTarget = std::make_shared<engine::Group>();
        g.groupTarget->xScale = sc.dxScale, g.groupTarget->yScale = sc.dyScale;
        const auto* rec = DataObjects::item(*row.typeItemEat);
        DataObjects::Size size = rec && rec->size ? *rec->size : DataObjects::Size{40, 40};
        // The icons start one heart step after the last heart. With three lives x0 is 35 + 72 + 36
        // = 143; icons of the default size 40 are drawn 24 wide and step by 30, giving 143, 173,
        // 203.
        double x0 = 35 + 36 * (st.numLife - 1) + 36;
        for (int i = 0; i < *row.numItemEat; ++i) {
            auto icon = std::make_shared<engine::Image>(rec && rec->img ? *rec->img : "", size.width * 0.6,
                                                        size.height * 0.6);
            icon->x = x0 + i * (size.width * 0.6 + 6), icon->y = 35;
            // Grey means not yet collected; setGoalValue() removes the filter from left to right.
            icon->filter = engine::FillFilter::Grayscale;
            g.groupTarget->insert(icon);
            g.targetIcons.push_back(icon);
        }
    }
    g.insert(g.groupScore);
    if (g.groupTarget) g.insert(g.groupTarget);
    g.insert(g.groupHp);

    std::string goal = row.typeItemEat && row.numItemEat
                           ? language::get("collect_items", {double(*row.numItemEat),
                                                             language::get("txt_" + *row.typeItemEat)})
                           : language::get("find_exit");
    g.groupBirdTalk =
        UI_Game::newGroupBirdTalk(std::static_pointer_cast<engine::Group>(g.shared_from_this()), goal);
    // The banners' texts follow the screen's scales; their bands stay as wide and high as built.
    auto bannerText = [&](const std::string& key, double size, const engine::GroupPtr& b, double alpha,
                          double y) {
        // The offset is scaled along with the text, so two lines keep their spacing: at a dyScale
        // of 1.5, offsets -30 and 40 become -45 and 60.
        if (auto t = text(language::get(key), size, b, alpha)) {
            t->setScale(sc.dxScale, sc.dyScale);
            t->y = y * sc.dyScale;
        }
    };
    g.groupTextCheckpoint = banner(g, 100);
    bannerText("txt_checkpoint", 100, g.groupTextCheckpoint, 0.8, 0);
    g.groupMissionComplete = banner(g, 150);
    bannerText("txt_mission_complete", 100, g.groupMissionComplete, 0.8, -30);
    bannerText("find_exit", 70, g.groupMissionComplete, 0.7, 40);
    g.boxPause = UI_Game::newBoxPause([weak] {
        if (auto self = weak.lock()) self->resume();
    });
    g.insert(g.boxPause);
    g.boxGameover = UI_Game::newBoxGameover();
    g.insert(g.boxGameover);
}

} // namespace

// The order matters: the layout is read before anything is placed, the groups exist before their
// contents, the male is added before the rest of the flock, and the display comes last so that it
// lies above the world.
std::shared_ptr<GameGroup> new_() {
    auto g = std::make_shared<FlightGame>();
    auto& st = game::global();
    auto& sc = game::screen();
    // The world is started and at once paused, so bodies can be added below without moving. The
    // timer in startPlay() starts it again for play.
    world().start();
    world().pause();
    rt().service<engine::Audio>().stop();
    st.Star = 0, st.Score = 0;
    g->level = st.Level;
    // An empty record stands in when the level has no row, so the code below can read its fields
    // without testing a pointer.
    static const levelData::LevelRecord none;
    const auto* rowp = levelData::row(st.Level);
    const auto& row = rowp ? *rowp : none;
    g->layout = readLayout(row.datafile);
    const auto& L = g->layout;
    g->typeItemEat = row.typeItemEat;
    g->numItemEat = row.numItemEat;
    // A level without an item type has its door open from the start; otherwise contact() sets this
    // once enough items are eaten.
    g->goalMet = !row.typeItemEat;
    g->music = soundName(row.audioBg, "/bg/", "ingame1_1");
    g->ambient = soundName(row.audioEff, "/effect/", "efbg1");
    g->lives = st.numLife;
    g->worldScaleX = sc.dxScale + sc.dScale;
    g->W = num(L, "width", sc.W), g->H = num(L, "height", sc.H);
    g->tickTime = rt().now();

    // A cave's layers show the cave's own pictures, from the level's folder.
    g->groupParallax = UI_Game::newParallaxs(g, L, g->worldScaleX, 1, false);
    g->groupGameView = std::make_shared<engine::Group>();
    g->groupGameView->xScale = g->worldScaleX;
    // The view group is scaled only in x, so the content width carries the scale and the height
    // does not.
    g->_viewContentWidth = g->W * g->worldScaleX, g->_viewContentHeight = g->H;
    g->insert(g->groupGameView);
    g->groupPhysics = std::make_shared<engine::Group>();
    g->groupGameView->insert(g->groupPhysics);
    std::string folder = "images/maps/" + std::to_string(g->level) + "/";

    for (const auto& r : list(L, "ornaments")) {
        std::string name = r.value("name", "");
        double w = num(r, "width"), h = num(r, "height");
        engine::ObjectPtr o;
        if (name == "rect") {
            auto rect = std::make_shared<engine::Rect>(w, h);
            rect->setFillColor(0, 0, 0);
            o = rect;
        } else {
            o = std::make_shared<engine::Image>(folder + name + ".png", w, h);
        }
        o->x = num(r, "x"), o->y = num(r, "y");
        g->groupPhysics->insert(o);
        g->ornaments.push_back(o);
    }
    // Checkpoints are invisible sensors: they report a touch but do not block the birds. Their
    // isCollide field is cleared by contact() at the first touch that counts.
    for (const auto& r : list(L, "checkpoint")) {
        auto c = std::make_shared<engine::Rect>(num(r, "width"), num(r, "height"));
        c->x = num(r, "x"), c->y = num(r, "y");
        c->alpha = 0;
        c->name = "checkpoint";
        c->fields.set("isCollide", true);
        g->groupPhysics->insert(c);
        engine::physics::Fixture f;
        // The shape takes half extents, so a 200 by 100 rectangle becomes 100 by 50.
        f.box = engine::physics::BoxShape{.halfWidth = c->width() / 2, .halfHeight = c->height() / 2};
        f.isSensor = true;
        world().addBody(c, engine::physics::BodyType::Kinematic, {f});
        g->checkpoints.push_back(c);
    }
    for (const auto& r : list(L, "items"))
        g->items.push_back(Objects::newItem(g->groupPhysics, r));
    // Each boot gets a question it can ask later instead of a copy of the flag, since isGameover
    // changes during play. The weak pointer makes the answer false once the game is gone.
    std::weak_ptr<FlightGame> weakGame = g;
    for (const auto& r : list(L, "boots"))
        g->boots.push_back(Objects::newBoot(
            g->groupPhysics,
            [weakGame] {
                auto self = weakGame.lock();
                return self && self->isGameover;
            },
            r));
    for (const auto& r : list(L, "obstructions"))
        g->obstructions.push_back(Objects::newObstruction(g->groupPhysics, r));
    g->onStoneTrigger = Objects::triggerStone;
    for (const auto& r : list(L, "maps"))
        g->maps.push_back(Objects::newObjectMap(g->groupPhysics, r, g->level));
    // The map pieces were inserted after the items and would cover them, so worms are lifted to
    // the front once the maps are in.
    for (const auto& item : g->items)
        if (item && item->nameObj == "worm") item->toFront();

    if (auto ep = L.find("endpoint"); ep != L.end() && ep->is_object()) {
        g->endPoint = std::make_shared<engine::Group>();
        g->endPoint->x = num(*ep, "x"), g->endPoint->y = num(*ep, "y");
        g->endPoint->name = "endpoint";
        g->endPoint->fields.set("isCollide", true);
        g->groupPhysics->insert(g->endPoint);
        engine::physics::Fixture f;
        // The layout's width is the door's diameter; the default of 100 gives a radius of 50.
        f.radius = num(*ep, "width", 100) / 2;
        f.isSensor = true;
        world().addBody(g->endPoint, engine::physics::BodyType::Kinematic, {f});
        g->doorEmitter = particleDesigner::newEmitter("particle/door.mod");
        if (g->doorEmitter) {
            // The door's particles show only while the door is open. If a goal is still due they
            // start at alpha 0, and contact() raises them.
            g->doorEmitter->alpha = g->goalMet ? 1 : 0;
            g->endPoint->insert(g->doorEmitter);
        }
    }

    // A layout without a usable "bird" object still yields a male, built from an empty record that
    // holds only its type.
    nlohmann::json male = L.contains("bird") && L["bird"].is_object() ? L["bird"] : nlohmann::json::object();
    male["type"] = "male";
    std::weak_ptr<FlightGame> weak = g;
    auto silent = [weak] {
        auto self = weak.lock();
        return self && self->isGameover;
    };
    // Birds start transparent and are revealed by startPlay(). disX and disY keep each bird's
    // place relative to the male, which revive() uses to rebuild the flock.
    auto addBird = [&](const nlohmann::json& rec) {
        auto b = Objects::newBird(g->groupPhysics, rec);
        b->alpha = 0;
        b->ownerIsGameover = silent;
        b->disX = num(rec, "disX"), b->disY = num(rec, "disY");
        b->dampingRatio = num(rec, "dampingRatio", 1);
        g->birds.push_back(b);
        return b;
    };
    // The male must be added first: revive() takes birds[0] as leader, and the code below takes
    // birds[1] as the female.
    auto m = addBird(male);
    m->isMaster = true;
    // Until a checkpoint is touched, a lost life returns the flock to where the male started.
    g->respawn = {m->x, m->y};
    // A plain pointer without ownership; it stays valid because birds holds the object.
    g->leader = m.get();
    if (row.isMultiBird) {
        struct Place {
            const char* type;
            double dx, dy, damping;
        };
        for (auto p : {Place{"female", -170, -40, 1}, Place{"baby", -145, 30, 0.7},
                       Place{"baby", -70, 40, 0.6}, Place{"baby", -85, -40, 0.4}}) {
            // Places are offsets from the male: with him at (500, 300) the female stands at (330,
            // 260) and the first baby at (355, 330).
            auto b = addBird({{"type", p.type},
                              {"x", m->x + p.dx},
                              {"y", m->y + p.dy},
                              {"disX", p.dx},
                              {"disY", p.dy},
                              {"dampingRatio", p.damping}});
            b->newJointTouch();
        }
        // A second set of offsets is measured from the female, so it needs all birds placed first.
        // The male gets (170, 40) and the first baby (25, 70).
        auto* mate = g->birds[1].get();
        for (auto& b : g->birds)
            b->disX2 = b->x - mate->x, b->disY2 = b->y - mate->y;
        // The male gets a touch joint only when he has a flock, so code that uses touchJoint must
        // allow for null, as revive() does.
        m->newJointTouch();
    }
    buildHud(*g, row);
    // frame() is not registered until show(), so the camera is stepped once here to set the view
    // for the first picture.
    g->cameraStep();
    return g;
}

// With n = 2 and three hearts, indexes 0 and 1 stay visible and the third is hidden. Zero or less
// hides them all.
void FlightGame::setHp(int n) {
    for (size_t i = 0; i < hearts.size(); ++i)
        hearts[i]->isVisible = static_cast<int>(i) < n;
}

// Icons below n lose the grey filter. A count above the number of icons is harmless, as the loop
// runs over the icons only.
void FlightGame::setGoalValue(int n) {
    for (size_t i = 0; i < targetIcons.size(); ++i)
        targetIcons[i]->filter =
            static_cast<int>(i) < n ? engine::FillFilter::None : engine::FillFilter::Grayscale;
}

// The banner shrinks from 1.5 times its height in 300 ms, rests for wait, then fades in 1200 ms. A
// wait of 1500 makes it vanish after 3000 ms, a wait of 0 after 1500.
void FlightGame::showBanner(const engine::GroupPtr& b, const char* snd, double wait) {
    if (auto s = sound(snd)) Function::playSound(s);
    // Drops tweens left from an earlier showing; an old fade would otherwise go on pulling alpha
    // down while the banner is shown anew.
    libFunction::removeTransition(b.get());
    b->isVisible = true;
    b->alpha = 1;
    b->yScale = 1.5;
    rt().tweens().to(b, {.to = {{Prop::YScale, 1}}, .time = 300, .tag = "tran1"});
    rt().tweens().to(b, {.to = {{Prop::Alpha, 0}}, .time = 1200, .delay = 300 + wait, .tag = "tran1"});
}

void FlightGame::show() {
    Function::playMusic(sound(music), 1);
    // The ambient sound loops without end on its own channel, 10, and is skipped if the level's
    // name has no sound.
    if (auto a = sound(ambient)) libAudio::playAudio(a, libAudio::PlayOptions{.channel = 10, .loops = -1});
    std::weak_ptr<FlightGame> weak = std::static_pointer_cast<FlightGame>(shared_from_this());
    frameListener_ = game::eachframe().add([weak] {
        if (auto self = weak.lock()) self->frame();
    });
    // Added only if absent, so a second show() without a stop() between does not double the
    // reaction to a touch.
    if (!bannerListener_)
        bannerListener_ = groupBirdTalk->addEventListener("touch", [weak](engine::Event& e) {
            auto self = weak.lock();
            // Only a touch that begins while the banner is up dismisses it early; play then starts
            // from the hide callback.
            if (self && e.phase == "began" && self->groupBirdTalk->isShow)
                self->groupBirdTalk->hide(0, [weak] {
                    if (auto s = weak.lock()) s->startPlay();
                });
            return false; // the touch also steers
        });
    startAll(boots);
    startAll(obstructions);
    startAll(items);
    for (auto& b : birds)
        b->start(std::nullopt);
    // The birds have been started but must stay unseen behind the goal banner, until startPlay()
    // flies them in.
    for (auto& b : birds)
        b->alpha = 0;
    engine::screenEffects(rt()).fadeIn([weak] {
        if (auto self = weak.lock()) self->run();
    });
}

// Reached when the fade-in ends. Play begins when the banner finishes by itself or when a touch
// hides it, whichever comes first.
void FlightGame::run() {
    btnPause->setEnabled(true);
    std::weak_ptr<FlightGame> weak = std::static_pointer_cast<FlightGame>(shared_from_this());
    groupBirdTalk->show({}, [weak] {
        if (auto self = weak.lock()) self->startPlay();
    });
}

void FlightGame::startPlay() {
    // Both the banner's own callback and the touch listener can arrive here. The second call is
    // dropped, or the birds would be shifted again and the listeners added twice.
    if (isRun) return;
    isRun = true;
    // Birds enter from the right only for the direction "right"; a missing startpoint or another
    // value means from the left. A bird placed at x = 500 starts at 800 or at 200 and glides back
    // to 500.
    double side = layout.contains("startpoint") && layout["startpoint"].is_object() &&
                          layout["startpoint"].value("direction", "") == "right"
                      ? 300
                      : -300;
    for (auto& b : birds) {
        b->alpha = 1;
        double tx = b->x;
        b->x = tx + side;
        rt().tweens().to(
            b, {.to = {{Prop::X, tx}}, .time = 800, .easing = engine::easing::outQuad, .tag = "tran1"});
    }
    std::weak_ptr<FlightGame> weak = std::static_pointer_cast<FlightGame>(shared_from_this());
    // The delay equals the fly-in's 800 ms, so physics, steering and contacts begin when the birds
    // are at their places. Being in timers, it stops with the pause as the tweens do.
    timers.add(rt().timers().performWithDelay(800, [weak] {
        auto self = weak.lock();
        if (!self) return;
        world().start();
        self->touchListener_ = rt().addEventListener("touch", [weak](engine::Event& e) {
            auto s = weak.lock();
            return s ? s->touch(e) : false;
        });
        self->addBirdContacts();
        self->playInput = true;
    }));
}

// Each listener's id is stored with a weak pointer to its bird, so that inputStop() can remove
// exactly these later.
void FlightGame::addBirdContacts() {
    std::weak_ptr<FlightGame> weak = std::static_pointer_cast<FlightGame>(shared_from_this());
    for (auto& b : birds) {
        std::weak_ptr<Objects::FlightBird> wb = b;
        auto id = b->addEventListener("collision", [weak, wb](engine::Event& e) {
            auto self = weak.lock();
            auto bird = wb.lock();
            if (self && bird) self->contact(*bird, e);
            return false;
        });
        contactListeners_.push_back({b, id});
    }
}

// Called by complete(), gameover() and stop(), so it often runs twice in one level. Zeroing the id
// and clearing the list make the second run harmless.
void FlightGame::inputStop() {
    if (touchListener_) rt().removeEventListener("touch", touchListener_);
    touchListener_ = 0;
    for (auto& [wb, id] : contactListeners_)
        if (auto b = wb.lock()) b->removeEventListener("collision", id);
    contactListeners_.clear();
    target.reset();
    steeringTouch.reset();
    playInput = false;
    if (btnPause) btnPause->setEnabled(false);
}

void FlightGame::pause() {
    // While the pause box is still closing, or once the level is won, a pause is refused;
    // otherwise the pending resume would undo it.
    if (resumePending || isComplete) return;
    world().pause();
    libAudio::pauseAudio();
    auto& st = game::global();
    st.isPause = true;
    libFunction::pauseTransition(std::string("tran1"));
    libFunction::pauseArrayTimer(timers);
    // Besides the level's own timers there is a shared list in the global state, which holds the
    // volume fades; both must be halted and resumed together.
    libFunction::pauseArrayTimer(st.timer);
    pauseAll(obstructions);
    pauseAll(boots);
    pauseAll(birds);
    playInput = false;
    // The last target is overwritten only if there is one, so pausing with no finger steering
    // keeps the older value.
    if (target) lastTarget = target;
    target.reset();
    // Puts the steering factor back to its lowest value, 0.001, so speed gained before the pause
    // does not carry over.
    factor = Steering::kFactorMin;
    boxPause->show();
}

void FlightGame::resume() {
    if (resumePending) return;
    // Set until the box has closed, so a second press on resume or the back key cannot start the
    // resume twice.
    resumePending = true;
    std::weak_ptr<FlightGame> weak = std::static_pointer_cast<FlightGame>(shared_from_this());
    boxPause->hide([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->resumePending = false;
        auto& st = game::global();
        libFunction::resumeTransition(std::string("tran1"));
        libFunction::resumeArrayTimer(self->timers);
        libFunction::resumeArrayTimer(st.timer);
        st.isPause = false;
        world().start();
        libAudio::resumeAudio();
        resumeAll(self->obstructions);
        resumeAll(self->boots);
        resumeAll(self->birds);
        // Steering and contacts begin only at the start of play.
        if (self->isRun && self->touchListener_) self->playInput = true;
    });
}

// Timers and listeners go first, so that no delayed call or frame step reaches objects that are
// being stopped; the world and the sound follow last.
void FlightGame::stop() {
    timers = libFunction::removeArrayTimer(timers);
    inputStop();
    if (frameListener_) game::eachframe().remove(frameListener_);
    frameListener_.reset();
    if (bannerListener_) groupBirdTalk->removeEventListener("touch", bannerListener_);
    bannerListener_ = 0;
    stopAll(boots);
    stopAll(obstructions);
    stopAll(items);
    stopAll(birds);
    world().stop();
    rt().service<engine::Audio>().stop();
}

void FlightGame::destroy() {
    if (boxGameover) boxGameover->destroy();
    if (boxPause) boxPause->destroy();
}

} // namespace Game
