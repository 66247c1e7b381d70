// The level table and the object catalogue against each other and against the shipped files: what
// the level table names resolves, each row can be won on its own terms, and every picture, sheet,
// sound and outline a record names is there, at its size, fitting its body.
#include "layouts.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/levelData.h"
#include "support/temp_folder.h"

using nlohmann::json;

namespace {

// Paths are relative to the test resource folder. A folder of that name does not count as a file.
bool exists(const std::string& path) {
    return std::filesystem::is_regular_file(std::string(TZ_TEST_RES_DIR) + "/" + path);
}
std::string soundPath(const std::string& name) {
    return "audio/mp3/effect/" + name + ".mp3";
}

// The member order is needed: the runtime's configuration is built from the temporary folder, so
// the folder is made first and, as members are destroyed in reverse, outlives the runtime. The
// table is loaded in the constructor body, when both exist.
struct LevelTable : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    LevelTable() { levelData::load(); }
};

TEST_F(LevelTable, EveryRowNamesItsOwnLayoutAndChapterAndTheKindItsLayoutIs) {
    ASSERT_EQ(levelData::count(), 10u);
    for (const auto& r : levelData::rows()) {
        SCOPED_TRACE("level " + std::to_string(r.id));
        // Compares addresses, not contents: looking a row up by its number must give the very
        // element that the loop visits.
        EXPECT_EQ(levelData::row(r.id), &r);
        EXPECT_EQ(r.datafile, "level" + std::to_string(r.id));
        EXPECT_EQ(r.chapter, "chapter" + std::to_string(r.id));
        EXPECT_EQ(r.indexChapterStart, 1);
        EXPECT_EQ(r.indexChapterEnd, 2);
        json l = leveltest::readResource("data/" + r.datafile + ".json");
        ASSERT_TRUE(l.is_object());
        // Both checks hold in either direction. A row of type 2 has no "bird" in its layout and
        // does have dataObjects; a row of another type has the bird and no dataObjects.
        EXPECT_EQ(r.levelType == 2, !l.contains("bird"));
        EXPECT_EQ(r.levelType == 2, r.dataObjects.has_value());
        EXPECT_FALSE(r.name.en.empty() || r.name.vi.empty());
    }
}

// A flight row's goal is in its layout and its stars are reachable: the third target at most every
// coin and three lives left (coins x 1000 + 3000).
TEST_F(LevelTable, FlightRowsCanBeWonWithEveryStar) {
    const auto& c = leveltest::catalogue();
    for (const auto& r : levelData::rows()) {
        if (r.levelType == 2) continue;
        SCOPED_TRACE("level " + std::to_string(r.id));
        json items = leveltest::layout(r.id).value("items", json::array());
        // The kind of item to eat and the number of them come together or not at all, which is why
        // the block below may read numItemEat after testing only typeItemEat.
        EXPECT_EQ(r.typeItemEat.has_value(), r.numItemEat.has_value());
        if (r.typeItemEat) {
            // Looks before calling at(), which would throw on an unknown name; the null pointer
            // turns that case into a failure that prints the name.
            const auto* goal = c.items.count(*r.typeItemEat) ? &c.items.at(*r.typeItemEat) : nullptr;
            ASSERT_TRUE(goal) << *r.typeItemEat;
            EXPECT_TRUE(goal->img && goal->size);
            EXPECT_GE(leveltest::countNamed(items, *r.typeItemEat), *r.numItemEat);
        }
        ASSERT_TRUE(r.target && r.target->size() == 3);
        const auto& t = *r.target;
        EXPECT_TRUE(t[0] < t[1] && t[1] < t[2]);
        // The best score a flight can reach. The coin's worth is read from the catalogue, so
        // lowering it there can put a third star out of reach and fail here.
        double best = leveltest::countNamed(items, "coin") * c.items.at("coin").score.value() + 3 * 1000;
        EXPECT_LE(t[2], best);
    }
    // Level 8: seven coins, so three stars need every coin and no life lost, as in level 2.
    EXPECT_EQ(levelData::row(8)->target->back(), 10000);
}

struct Needs {
    std::vector<std::string> sequences;
};
// Lists the animation sequences one predator must have. The end is either "die" or "escape", never
// both. A dying predator of type 2 sent against the mate needs all of move, being_attack, kidnap,
// bring, die, bite and eat.
Needs needsOf(const DataObjects::BootRecord& b, bool bitesTheMate) {
    Needs n{{"move", "being_attack", "kidnap", "bring", b.isDeath ? "die" : "escape"}};
    if (bitesTheMate) n.sequences.push_back("bite");
    if (b.type == 2) n.sequences.push_back("eat");
    return n;
}

// Every predator a wave sends has the sequences its kind and its row need (a bite lands when its
// sequence ends, so it must end within 2000 ms), and every falling stone its hazard record.
TEST_F(LevelTable, DefenceRowsNameRecordsWithWhatTheirWavesUse) {
    const auto& c = leveltest::catalogue();
    json shared = leveltest::readResource("physics_shape.json");
    // Both sets collect over all defence rows and are judged after the loop, so no single row has
    // to show every kind or every ending.
    std::set<int> kindsMet;
    std::set<std::string> deaths;
    for (const auto& r : levelData::rows()) {
        if (!r.dataObjects) continue;
        SCOPED_TRACE("level " + std::to_string(r.id));
        const auto& d = *r.dataObjects;
        bool female = d.protect.type == "female";
        if (female) {
            EXPECT_GE(d.protect.hp.value_or(0), 3);
        }
        for (const auto& b : d.birds)
            EXPECT_FALSE(female && b.type == "female") << "the mate is protected, she cannot also fight";
        ASSERT_FALSE(d.battles.empty());
        for (const auto& wave : d.battles)
            for (const auto& e : wave.boots) {
                SCOPED_TRACE(e.name);
                // The ASSERT keeps at() below from throwing. It also ends the whole test, so later
                // rows and the totals at the end are then not checked.
                ASSERT_TRUE(c.boots.count(e.name));
                const auto& b = c.boots.at(e.name);
                ASSERT_TRUE(b.type);
                kindsMet.insert(*b.type);
                // Labels the way this predator ends: "escape" if it does not die, otherwise its
                // own death effect. Without one, type 1 counts as "by chance" and the other types
                // as "fade".
                deaths.insert(!b.isDeath ? "escape"
                                         : b.effectDeath.value_or(*b.type == 1 ? "by chance" : "fade"));
                EXPECT_GE(e.hp, 1);
                EXPECT_GE(e.quantity, 1);
                if (e.delayRange) {
                    EXPECT_LE(e.delayRange->first, e.delayRange->second);
                }
                if (e.position.range) {
                    EXPECT_LE(e.position.range->first, e.position.range->second);
                }
                for (const auto& name : needsOf(b, female).sequences) {
                    const auto* s = b.sequence(name);
                    ASSERT_TRUE(s) << name;
                    if (name == "bite") {
                        // A count of 0 would make the product below 0 and pass the time limit, so
                        // it is ruled out first. Two loops of 900 ms last 1800 and pass; three
                        // last 2700 and fail.
                        EXPECT_GT(s->loopCount, 0);
                        EXPECT_LE(s->loopCount * s->time, 2000);
                    }
                }
            }
        // The nest's x, or 1280, the middle of a 2560 wide arena, when the layout gives no centre
        // point.
        double nest = leveltest::layout(r.id).value("centerPoint", json::object()).value("x", 1280.0);
        for (const auto& s : d.stone) {
            ASSERT_TRUE(c.obstructions.count(s.name)) << s.name;
            const auto& h = c.obstructions.at(s.name);
            EXPECT_TRUE(h.img && exists(*h.img) && h.size) << s.name;
            EXPECT_TRUE(shared.contains(std::get<std::string>(h.physicsData)));
            EXPECT_FALSE(h.audioName.empty());
            for (const auto& snd : h.audioName)
                EXPECT_TRUE(exists(soundPath(snd))) << snd;
            EXPECT_LE(s.time.first, s.time.second);
            ASSERT_TRUE(s.position) << "a stone falls clear of the nest only with a range of its own";
            // The whole range must lie on one side of the nest. With the nest at 1102 it has to
            // end before 852 or begin after 1352; a range that spans the nest fails.
            EXPECT_TRUE(s.position->second < nest - 250 || s.position->first > nest + 250);
        }
    }
    EXPECT_EQ(kindsMet.size(), 7u); // every kind of predator is met somewhere
    // Compared as a whole, so an ending that no wave uses any more fails just as a new, unlisted
    // one does.
    EXPECT_EQ(deaths,
              (std::set<std::string>{"blood", "by chance", "escape", "fade", "glass_broken", "throw"}));
}

// The arena rows after level 3 grow harder in turn (more hit points to peck through) and between
// them use every form a wave entry may take.
TEST_F(LevelTable, ArenaRowsGrowHarderAndUseEveryEntryForm) {
    double last = 0;
    std::set<std::string> forms;
    // In order of play, because each row's sum is compared with the one before it.
    for (int level : {4, 5, 7, 9}) {
        const auto& d = *levelData::row(level)->dataObjects;
        double hp = 0;
        for (const auto& wave : d.battles)
            for (const auto& e : wave.boots) {
                // An entry stands for quantity predators of hp each: two of 3 and one of 5 make 11
                // for the wave set.
                hp += e.hp * e.quantity;
                if (e.quantity > 1) forms.insert("quantity");
                if (e.delayRange) forms.insert("delay pair");
                if (e.position.value) forms.insert("position number");
                if (e.position.range) forms.insert("position pair");
                if (e.position.side) forms.insert(*e.position.side == "right" ? "right" : "other side");
                if (e.speed) forms.insert("speed");
            }
        // Stones belong to the row and not to a wave, so their form is noted once per level.
        forms.insert(d.stone.size() == 1 ? "one stone" : d.stone.size() > 1 ? "stone list" : "no stone");
        EXPECT_GT(hp, last) << "level " << level;
        last = hp;
    }
    EXPECT_EQ(forms,
              (std::set<std::string>{"quantity", "delay pair", "position number", "position pair", "right",
                                     "other side", "speed", "one stone", "stone list", "no stone"}));
}

// ---- The catalogue's files ------------------------------------------------------------------

struct Picture {
    // Null when the file cannot be loaded or converted; check it before reading the size or
    // calling ink().
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& path)
        : s(IMG_Load((std::string(TZ_TEST_RES_DIR) + "/" + path).c_str())) {
        // Brings every picture to four bytes per pixel in the order red, green, blue, alpha, which
        // ink() relies on when it reads the fourth byte. The old surface is freed only after the
        // new one has been made from it.
        if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            s = c;
        }
    }
    ~Picture() { SDL_FreeSurface(s); }
    // The destructor frees the surface, so a copy would free the same one twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // Bounds of the pixels with alpha in a rectangle, relative to its centre.
    struct Ink {
        // Starts inside out, so that the first pixel found sets all four sides. If none is found,
        // x0 stays greater than x1.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    };
    // The rectangle must lie within the picture, as nothing here clips it. Pixels with alpha below
    // 64 are passed over, so faint edges and soft shadows do not widen the bounds.
    Ink ink(int fx, int fy, int fw, int fh) const {
        Ink k;
        for (int y = fy; y < fy + fh; ++y)
            for (int x = fx; x < fx + fw; ++x) {
                // Rows are pitch bytes apart, which may be more than four times the width.
                const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                if (p[3] < 64) continue;
                // Measured from the centre, with 1 added on the right and lower sides to take in
                // the pixel's far edge. A filled frame 100 wide gives -50 to 50, not -50 to 49.
                double lx = x - fx - fw / 2.0, ly = y - fy - fh / 2.0;
                k.x0 = std::min(k.x0, lx), k.x1 = std::max(k.x1, lx + 1);
                k.y0 = std::min(k.y0, ly), k.y1 = std::max(k.y1, ly + 1);
            }
        return k;
    }
};

// A failed ASSERT leaves only this helper, so the caller carries on with its next picture.
void expectPicture(const std::string& path, double w, double h) {
    Picture p(path);
    ASSERT_TRUE(p.s) << path << ": " << IMG_GetError();
    EXPECT_EQ(p.s->w, std::lround(w)) << path;
    EXPECT_EQ(p.s->h, std::lround(h)) << path;
}

// Bounds of an outline's fixtures (polygons and circles).
struct Extent {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};
// A circle is taken as centred on the origin, as only its radius is read. A shape is a flat list
// x, y, x, y, and a last number without a partner is ignored. Without any points the bounds stay
// inside out.
Extent extentOf(const json& fixtures) {
    Extent e;
    for (const auto& f : fixtures) {
        if (f.contains("radius")) {
            double r = f["radius"];
            e.x0 = std::min(e.x0, -r), e.x1 = std::max(e.x1, r), e.y0 = std::min(e.y0, -r),
            e.y1 = std::max(e.y1, r);
        }
        const auto& s = f.value("shape", json::array());
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            double x = s[i], y = s[i + 1];
            e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x), e.y0 = std::min(e.y0, y),
            e.y1 = std::max(e.y1, y);
        }
    }
    return e;
}

TEST(CatalogueFiles, EveryPictureSheetSoundAndOutlineIsThere) {
    const auto& c = leveltest::catalogue();
    json shared = leveltest::readResource("physics_shape.json");
    // The checks shared by every kind of record; set is the outline file to search. An ASSERT in
    // here ends the lambda for this record only, so the remaining records are still checked.
    auto common = [&](const std::string& name, const DataObjects::Record& r, const json& set) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(r.size_default);
        auto art = *r.size_default;
        if (r.img) expectPicture(*r.img, art.width, art.height);
        // The default size is that of one frame: 100 by 80 with 5 columns and 2 rows needs a sheet
        // of 500 by 160.
        if (r.imgSheet) expectPicture(*r.imgSheet, art.width * r.colSheet, art.height * r.rowSheet);
        for (const auto& s : r.audioName)
            EXPECT_TRUE(exists(soundPath(s))) << s;
        if (const auto* outline = std::get_if<std::string>(&r.physicsData)) {
            // Must come before the lookup below: operator[] on a const object is undefined for a
            // missing key.
            ASSERT_TRUE(set.contains(*outline)) << *outline;
            Extent e = extentOf(set[*outline]);
            // Outline points are relative to the picture's centre, so they may reach half its size
            // each way, with half a pixel for rounding.
            EXPECT_GE(e.x0, -art.width / 2 - 0.5);
            EXPECT_LE(e.x1, art.width / 2 + 0.5);
            EXPECT_GE(e.y0, -art.height / 2 - 0.5);
            EXPECT_LE(e.y1, art.height / 2 + 0.5);
        }
    };
    for (const auto& [name, r] : c.items) {
        common(name, r, shared);
        EXPECT_TRUE(r.colorEmitter);
    }
    for (const auto& [name, r] : c.boots) {
        common(name, r, shared);
        // A mask covers one frame, so it has the size of the frame and not of the sheet.
        if (r.mask) expectPicture(*r.mask, r.size_default->width, r.size_default->height);
    }
    for (const auto& [name, r] : c.obstructions) {
        common(name, r, shared);
        EXPECT_TRUE(r.img && r.size) << name;
        EXPECT_TRUE(std::holds_alternative<std::string>(r.physicsData)) << name << " has an outline";
    }
    for (const auto& [name, r] : c.fan)
        common(name, r, shared);
    for (const auto& [level, pieces] : c.maps) {
        // Levels 5, 7 and 9 take their outlines from the shared file; every other level in the
        // catalogue has a file of its own.
        bool own = level != 5 && level != 7 && level != 9;
        json set = own ? leveltest::readResource("data/physics_shape_map" + std::to_string(level) + ".json")
                       : shared;
        for (const auto& [name, r] : pieces) {
            // A piece's outline bears the piece's own name, so the check below can search the set
            // by name.
            EXPECT_EQ(std::get<std::string>(r.physicsData), name);
            EXPECT_FALSE(r.size);
            // Level 10's records outnumber its placed pieces; the placed ones have outlines.
            if (leveltest::countNamed(leveltest::layout(level)["maps"], name)) {
                EXPECT_TRUE(set.contains(name));
            }
        }
    }
}

// Predators: shown at their art size, body box centred on the origin, outline inside it and the
// figure drawn over it (C13); the defence ones meet the birds and the protected objects.
TEST(CatalogueFiles, PredatorBodiesFitTheirPictures) {
    json shared = leveltest::readResource("physics_shape.json");
    for (const auto& [name, r] : leveltest::catalogue().boots) {
        SCOPED_TRACE(name);
        EXPECT_EQ(r.size, r.size_default);
        const json& fixtures = shared[std::get<std::string>(r.physicsData)];
        for (const auto& f : fixtures) {
            int cat = f["filter"]["categoryBits"], mask = f["filter"]["maskBits"];
            if (name == "spider_1") {
                // Its fixtures are in category 2, and the mask is 65535 - 2: all sixteen bits
                // except that of its own category.
                EXPECT_EQ(cat, 2);
                EXPECT_EQ(mask, 65533);
            } else if (r.type) {
                EXPECT_EQ(cat, 1);
                EXPECT_TRUE((mask & 2) && (mask & 4));
            }
        }
        // Predators without a body box have been checked for size and collision bits only; the
        // rest needs the box.
        if (!r.shape) continue;
        const auto& b = *r.shape;
        EXPECT_EQ(b.x, 0);
        Extent e = extentOf(fixtures);
        EXPECT_GE(e.x0, b.x - b.halfWidth - 0.5);
        EXPECT_LE(e.x1, b.x + b.halfWidth + 0.5);
        EXPECT_GE(e.y0, b.y - b.halfHeight - 0.5);
        EXPECT_LE(e.y1, b.y + b.halfHeight + 0.5);
        // The figure of the first frame covers the body box and is not much larger.
        Picture sheet(*r.imgSheet);
        ASSERT_TRUE(sheet.s);
        // The first frame is the top left cell of the sheet. Its bounds are measured from the
        // frame's centre, the same origin as the box and the outline.
        auto k = sheet.ink(0, 0, int(r.size_default->width), int(r.size_default->height));
        // The figure must come within 2 pixels of each side of the box or pass it. With a half
        // width of 50 it starts at -48 or further left, ends at 48 or further right, and is at
        // most 160 wide. Only the width has an upper limit.
        EXPECT_LE(k.x0, b.x - b.halfWidth + 2);
        EXPECT_GE(k.x1, b.x + b.halfWidth - 2);
        EXPECT_LE(k.y0, b.y - b.halfHeight + 2);
        EXPECT_GE(k.y1, b.y + b.halfHeight - 2);
        EXPECT_LE(k.x1 - k.x0, 2 * b.halfWidth * 1.6);
    }
}

} // namespace
