// Contact sheets of the object catalogue as the renderer draws it: every item, the coin's frames,
// every hazard, the fan, the hanging spider's mask and the two effect sheets, then every predator in
// one pose per sequence. Bodies are drawn over the pictures (the physics debug outlines), so a body
// that does not sit on its picture shows at a glance.
#include <gtest/gtest.h>

#include "engine/display/sprite.h"
#include "engine/physics/physics.h"
#include "libraries/libPhysics/libPhysics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "support/frame.h"
#include "support/temp_folder.h"

using namespace engine;
using testing_support::captureFrame;
using testing_support::matchesReference;

namespace {

struct CatalogueSheet : ::testing::Test {
    testing_support::TempFolder tmp;
    Runtime rt{[this] {
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return gameConfig(cfg);
    }()};
    GroupPtr page = std::make_shared<Group>();
    physics::World& world = rt.service<physics::World>();

    void SetUp() override {
        ASSERT_TRUE(testing_support::startOffscreenVideo(rt));
        game::buildGlobal();
        DataObjects::load();
        rt.stage()->insert(page);
        auto bg = std::make_shared<Rect>(1280, 720);
        bg->x = 640, bg->y = 360;
        bg->setFillColor(0.2, 0.26, 0.3);
        page->insert(bg);
        world.start();
        world.pause(); // bodies only to be drawn
        world.setDebugDraw(true);
    }
    // The scale that fits w x h into a cell of cw x ch with a margin.
    static double fit(double w, double h, double cw, double ch) {
        return std::min((cw - 16) / w, (ch - 16) / h);
    }
    void place(const ObjectPtr& o, double x, double y) {
        o->x = x, o->y = y;
        page->insert(o);
    }
};

TEST_F(CatalogueSheet, ItemsHazardsAndEffects) {
    const double cw = 160, ch = 180;
    int cell = 0;
    auto next = [&](double& x, double& y) {
        x = (cell % 8) * cw + cw / 2, y = (cell / 8) * ch + ch / 2;
        ++cell;
    };
    double x, y;
    for (const char* name : {"diamond", "straw", "worm"}) {
        const auto& r = *DataObjects::item(name);
        double k = fit(r.size_default->width, r.size_default->height, cw, ch);
        auto img = std::make_shared<Image>(*r.img, r.size_default->width * k, r.size_default->height * k);
        next(x, y);
        place(img, x, y);
        Objects::addRecordBody(img, physics::BodyType::Kinematic, r.physicsData, k, k);
    }
    const auto& coin = *DataObjects::item("coin");
    double k = fit(coin.size_default->width, coin.size_default->height, cw, ch);
    DataObjects::Size shown{coin.size_default->width * k, coin.size_default->height * k};
    auto coinSheet = DataObjects::sheetOf(coin, shown);
    for (int f = 0; f < coin.numFrames; ++f) {
        auto img = std::make_shared<Image>(coinSheet, f, shown.width, shown.height);
        next(x, y);
        place(img, x, y);
        if (f == 0) Objects::addRecordBody(img, physics::BodyType::Kinematic, coin.physicsData, k, k);
    }
    for (const auto& [name, r] : DataObjects::catalogue().obstructions) {
        double s = fit(r.size_default->width, r.size_default->height, cw, ch);
        auto img = std::make_shared<Image>(DataObjects::obstructionPicture(name), r.size_default->width * s,
                                           r.size_default->height * s);
        next(x, y);
        place(img, x, y);
        Objects::addRecordBody(img, physics::BodyType::Kinematic, r.physicsData, s, s);
    }
    const auto& fan = DataObjects::catalogue().fan.at("fan_1");
    next(x, y);
    place(std::make_shared<Image>(*fan.img, fan.size_default->width, fan.size_default->height), x, y);
    const auto& spider = *DataObjects::boot("spider_3");
    double m = fit(spider.size_default->width, spider.size_default->height, cw, ch);
    next(x, y);
    place(std::make_shared<Image>(*spider.mask, spider.size_default->width * m,
                                  spider.size_default->height * m),
          x, y);
    for (auto [sheet, frame] : {std::pair{Objects::newHairSheet(), 5},
                                {Objects::newBloodSheet(), 4},
                                {Objects::newBloodSheet(), 13}}) {
        next(x, y);
        place(std::make_shared<Image>(sheet, frame, sheet->frames[0].width * 0.8,
                                      sheet->frames[0].height * 0.8),
              x, y);
    }
    rt.step();
    auto f = captureFrame(rt);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(matchesReference(f, "catalogue/items_hazards"));
}

// Each predator on a row, the first frame of each of its sequences in turn, facing left as drawn.
void predatorRows(CatalogueSheet& t, const std::vector<std::string>& names, const std::string& reference) {
    double rowH = 720.0 / names.size(), colW = 1280.0 / 8;
    for (size_t row = 0; row < names.size(); ++row) {
        const auto& r = *DataObjects::boot(names[row]);
        auto sheet = DataObjects::bootSheet(names[row], r);
        double k = CatalogueSheet::fit(r.size_default->width, r.size_default->height, colW, rowH);
        int col = 0;
        for (const auto& seq : DataObjects::spriteSequences(r, sheet)) {
            auto sprite = std::make_shared<Sprite>(std::vector<SpriteSequence>{seq});
            sprite->xScale = sprite->yScale = k;
            t.place(sprite, col * colW + colW / 2, row * rowH + rowH / 2);
            libPhysics::addBody(sprite, physics::BodyType::Kinematic, Objects::bodyShape(r.physicsData), k,
                                k);
            ++col;
        }
    }
    t.rt.step();
    auto f = captureFrame(t.rt);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(matchesReference(f, reference));
}

TEST_F(CatalogueSheet, PredatorsOfTheFlightLevelsAndTheFliers) {
    predatorRows(*this, {"spider_1", "spider_3", "hawk", "bat", "dino"}, "catalogue/predators_1");
}

TEST_F(CatalogueSheet, PredatorsThatWalkAndTheSpider) {
    predatorRows(*this, {"snake", "mouse", "gecko", "scorpion", "cat", "spider"}, "catalogue/predators_2");
}

// A hazard the catalogue does not know still has its picture's path; with no such file either, it
// is drawn as a plain box of its laid-out size rather than not at all.
TEST_F(CatalogueSheet, AHazardWithNeitherRecordNorPictureIsABoxOfItsSize) {
    auto img = std::make_shared<Image>(DataObjects::obstructionPicture("obs_99"), 120, 80);
    place(img, 640, 360);
    rt.step();
    auto f = captureFrame(rt);
    auto inside = f.at(640 - 55, 360 + 35), outside = f.at(640 + 65, 360);
    EXPECT_NEAR(inside[0], 153, 3);
    EXPECT_NEAR(inside[1], 153, 3);
    EXPECT_NEAR(outside[0], 51, 3); // the page behind
}

} // namespace
