// The object catalogue: the reader's verdict on good and broken texts, lookups and their misses,
// the sheets cut from a record's grid, the cache, and records copied onto objects.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "support/temp_folder.h"

namespace {

std::string shippedText() {
    std::ifstream in(std::string(TZ_TEST_RES_DIR) + "/" + DataObjects::kFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small catalogue with one record of each section; tests change one thing in it.
std::string small(const std::string& extraItem = "", const std::string& extraSection = "") {
    return R"({
 "items": {"coin": {"imgSheet": "c.png", "numFrames": 4, "rowSheet": 2, "colSheet": 2,
                    "size_default": [157, 142], "physicsData": {"radius": 75},
                    "sequenceData": [{"name": "normal", "start": 1, "count": 4, "time": 500}])" +
           extraItem + R"(}},
 "boots": {"hawk": {"size_default": [200, 170], "type": 1, "shape": {"halfWidth": 60, "halfHeight": 40}}},
 "obstructions": {"obs_7": {"size_default": [382, 382], "feature": {"name": "rotate", "speed": 30}}},
 "maps": {"3": {"fg1": {"size_default": [1281, 434], "physicsData": "fg1", "img": "images/maps/3/fg1.png"}}},
 "fan": {},
 "typeAnimal": {"Zuve": 1, "Spider": 7})" +
           extraSection + "}";
}

TEST(CatalogueReader, ReadsEverySectionIntoTypedRecords) {
    auto read = DataObjects::parse(small());
    ASSERT_TRUE(read.catalogue) << read.error;
    const auto& c = *read.catalogue;
    const auto& coin = c.items.at("coin");
    EXPECT_EQ(coin.sequenceData.at(0).frameList(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(std::get<DataObjects::BodyTable>(coin.physicsData).radius, 75);
    EXPECT_EQ(c.boots.at("hawk").shape->halfWidth, 60);
    EXPECT_EQ(c.obstructions.at("obs_7").feature->speed, 30);
    EXPECT_EQ(std::get<std::string>(c.maps.at(3).at("fg1").physicsData), "fg1");
    EXPECT_EQ(c.typeAnimal.at("Spider"), 7);
}

// Each broken text is refused with the place of the fault named, so a slip in the data file is
// found when it loads instead of showing up as a predator that quietly lacks a field.
TEST(CatalogueReader, RefusesBrokenTextsAndNamesThePlace) {
    struct Case {
        std::string text, where;
    };
    const Case cases[] = {
        {"not json", "not JSON"},
        {"[]", "not a table of sections"},
        {small(R"(, "size": [0, 5])"), "items.coin.size"},
        {small(R"(, "numFrames": 9)"), "items.coin"},
        {small(R"(, "colorEmiter": "f4f195")"), "items.coin.colorEmiter"},
        {small(R"(, "name": "item")"), "items.coin.name"},
        {small(R"(, "sequenceData": [{"name": "spin", "frames": [1, 5]}])"), "frame 5"},
        {small(R"(, "sequenceData": [{"name": "spin"}])"), "\"spin\""},
        {small(R"(, "physicsData": {"box": {"halfWidth": 3}})"), "items.coin.physicsData.box"},
        {small(R"(, "score": "1000")"), "items.coin.score"},
        {small("", R"(, "levels": {})"), "levels"},
        {small("", R"(, "texture": {"boots": {"hawk": 1}})"), "texture.boots"},
        {R"({"items": {}})", "boots"},
    };
    for (const auto& c : cases) {
        auto read = DataObjects::parse(c.text);
        EXPECT_FALSE(read.catalogue) << c.where;
        EXPECT_NE(read.error.find(c.where), std::string::npos) << read.error;
    }
}

TEST(CatalogueReader, TheShippedFileReads) {
    auto read = DataObjects::parse(shippedText());
    ASSERT_TRUE(read.catalogue) << read.error;
    EXPECT_EQ(read.catalogue->typeAnimal.size(), 7u);
}

struct CatalogueTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return gameConfig(cfg);
    }()};
    CatalogueTest() {
        game::buildGlobal();
        DataObjects::load();
    }
};

TEST_F(CatalogueTest, TheSpidersAreAsGivenAndTheKindsNumbered) {
    const auto* s1 = DataObjects::boot("spider_1");
    const auto* s3 = DataObjects::boot("spider_3");
    ASSERT_TRUE(s1 && s3);
    EXPECT_EQ(*s1->size_default, (DataObjects::Size{300, 150}));
    EXPECT_EQ(s1->numFrames, 6);
    EXPECT_EQ(s1->colSheet, 3);
    EXPECT_TRUE(s1->isLoopAudioMove);
    EXPECT_EQ(s1->sequence("move")->time, 400);
    EXPECT_EQ(*s3->size, (DataObjects::Size{100, 570}));
    EXPECT_EQ(s3->sequence("move")->frameList(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(*s3->mask, "images/boots/mask_spider_3.png");
    EXPECT_EQ(s3->audioName, std::vector<std::string>{"spider_move_down"});
    const char* kinds[] = {"Zuve", "Snake", "Mouse", "Gecko", "Scorpion", "Cat", "Spider"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(DataObjects::typeAnimal(kinds[i]), i + 1);
    EXPECT_EQ(DataObjects::typeAnimal("Dragon"), 0);
    EXPECT_EQ(DataObjects::item("coin")->score, 1000);
    EXPECT_FALSE(DataObjects::item("diamond")->score);
}

// Unknown names: an item or a predator has no record, so nothing is built; a hazard or a terrain
// piece still has its picture, and the piece without a record gets no body.
TEST_F(CatalogueTest, UnknownNamesFindNoRecordButKeepTheirPictures) {
    EXPECT_EQ(DataObjects::item("ruby"), nullptr);
    EXPECT_EQ(DataObjects::boot("dragon"), nullptr);
    EXPECT_EQ(DataObjects::obstruction("obs_99"), nullptr);
    EXPECT_EQ(DataObjects::obstructionPicture("obs_99"), "images/obstructions/obs_99.png");
    EXPECT_EQ(DataObjects::obstructionPicture("obs_7"), "images/obstructions/obs_7.png");
    EXPECT_EQ(DataObjects::map(5, "fg9"), nullptr);
    EXPECT_EQ(DataObjects::mapPicture(5, "fg9"), "images/maps/5/fg9.png");
    EXPECT_EQ(DataObjects::mapPicture(5, "fg1"), "images/maps/3/fg1.png"); // the arenas share level 3's
    EXPECT_EQ(DataObjects::mapPicture(6, "fg2"), "images/maps/6/fg2.png");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Objects::bodyShape(DataObjects::PhysicsData{})));
}

TEST_F(CatalogueTest, SheetsFollowTheRecordsGridAndTheCacheComesFirst) {
    const auto& coin = *DataObjects::item("coin");
    // An item's frames are its shown size, so one frame fills it.
    auto sheet = DataObjects::sheetOf(coin, {45, 40});
    ASSERT_EQ(sheet->frames.size(), 4u);
    EXPECT_EQ(sheet->sheetContentWidth, 90);
    EXPECT_EQ(sheet->frames[3].x, 45);
    EXPECT_EQ(sheet->frames[3].y, 40);
    auto seqs = DataObjects::spriteSequences(coin, sheet);
    EXPECT_EQ(seqs.at(0).frames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(seqs.at(0).loopCount, 0);

    const auto& hawk = *DataObjects::boot("hawk");
    auto own = DataObjects::bootSheet("hawk", hawk);
    EXPECT_EQ(own->frames.at(1).x, hawk.size_default->width);
    DataObjects::fillBootSheets({"hawk", "hawk", "dragon"});
    ASSERT_EQ(DataObjects::texture().boots.size(), 1u);
    auto cached = DataObjects::bootSheet("hawk", hawk);
    EXPECT_EQ(cached, DataObjects::bootSheet("hawk", hawk)); // one sheet for every hawk of the level
    DataObjects::clearBootSheets();
    EXPECT_NE(DataObjects::bootSheet("hawk", hawk), cached);
    EXPECT_TRUE(DataObjects::texture().boots.empty());
}

// An object keeps its own copy of its record: changing it, lists included, leaves the catalogue
// as it was.
TEST_F(CatalogueTest, ARecordChangedOnAnObjectLeavesTheCatalogueAsItWas) {
    struct Hawk : Objects::Actor<engine::Group> {
        DataObjects::BootRecord record;
    };
    auto a = std::make_shared<Hawk>();
    a->record = *DataObjects::boot("hawk");
    a->record.sequenceData[0].time = 1;
    a->record.audioName.push_back("extra");
    a->record.shape->halfWidth = 1;
    const auto& kept = *DataObjects::boot("hawk");
    EXPECT_NE(kept.sequenceData[0].time, 1);
    EXPECT_EQ(kept.audioName.size(), 3u);
    EXPECT_NE(kept.shape->halfWidth, 1);
}

TEST(CatalogueLoad, AMissingFileLeavesAnEmptyCatalogue) {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    DataObjects::load();
    EXPECT_TRUE(DataObjects::loaded());
    EXPECT_TRUE(DataObjects::catalogue().boots.empty());
    EXPECT_EQ(DataObjects::item("coin"), nullptr);
}

} // namespace
