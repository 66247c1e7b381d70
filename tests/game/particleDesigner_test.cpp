// The emitter loader: the door's data module, JSON files in a folder, names it cannot use, bad
// input, reading afresh, and emitters built from what it reads.
#include "libraries/particleDesigner/particleDesigner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "libraries/runtime/runtime.h"
#include "support/temp_folder.h"

namespace {

using engine::Folder;

// Creates the parent folders first, since ofstream won't. The temporary stream closes at the end
// of its statement, so the text is written out before a test reads the file, and an earlier file
// of that name is replaced.
void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

TEST(ParticleDesignerDoor, TheDataModuleGivesTheDoorsRecord) {
    engine::RuntimeConfig cfg;
    // Uses the resource folder set by the build rather than a temporary one, so the counts and
    // values below depend on the door's data there.
    cfg.resourceDir = TZ_TEST_RES_DIR;
    engine::Runtime rt(gameConfig(cfg));
    auto door = particleDesigner::loadParams("particle/door.mod");
    EXPECT_EQ(door.size(), 54u);
    EXPECT_EQ(door["maxParticles"], 2000);
    EXPECT_EQ(door["textureFileName"], "particle/door.png");
    // The module comes from the resource folder whatever folder is named.
    EXPECT_EQ(particleDesigner::loadParams("particle/door|mod", Folder::Documents), door);

    // The same name goes to newEmitter, which loads the record itself; the checks follow values
    // from it into the typed params.
    auto emitter = particleDesigner::newEmitter("particle/door.mod");
    ASSERT_TRUE(emitter);
    EXPECT_EQ(emitter->params.maxParticles, 2000);
    EXPECT_EQ(emitter->params.startParticleSize, 37);
    EXPECT_EQ(emitter->params.blendFuncDestination, 1);
    EXPECT_TRUE(emitter->isEmitting());
    // The start size is multiplied by the first factor: 37 * 2 = 74.
    particleDesigner::scaleEmitter(*emitter, 2, 0.5);
    EXPECT_DOUBLE_EQ(emitter->params.startParticleSize, 74);
    EXPECT_DOUBLE_EQ(emitter->params.finishParticleSize, 2.85);
}

// Gives each test its own temporary folder with a runtime on top. folder comes first because rt is
// built from it and must be destroyed before it.
struct ParticleDesignerFiles : ::testing::Test {
    testing_support::TempFolder folder;
    engine::Runtime rt{gameConfig(testing_support::testConfig(folder))};
    // res and docs must point to the places that the runtime's configuration uses for Resource and
    // Documents, or the loader would not find what the tests write.
    std::string res(const std::string& name) { return folder.file("res/" + name); }
    std::string docs(const std::string& name) { return folder.file("documents/" + name); }
};

TEST_F(ParticleDesignerFiles, NamesAndFolders) {
    // The same name holds 7 in one folder and 9 in the other, so the number read back tells which
    // folder was used.
    writeFile(res("particle/glow.json"), R"({"maxParticles": 7})");
    writeFile(docs("particle/glow.json"), R"({"maxParticles": 9})");
    writeFile(res("fx/a.json"), R"({"maxParticles": 11})");
    struct Case {
        const char* name;
        Folder folder;
        nlohmann::json want;
    };
    const nlohmann::json empty = nlohmann::json::object();
    // A ".mod" name is answered from the ".json" file of the same path: "fx/a.mod" reads fx/a.json
    // and gives 11. Names that can't be used and files that don't exist both end in an empty
    // object, not in an error.
    const Case cases[] = {
        {"particle/glow.json", Folder::Resource, {{"maxParticles", 7}}},
        {"particle/glow.json", Folder::Documents, {{"maxParticles", 9}}},
        {"particle/glow.mod", Folder::Documents, {{"maxParticles", 7}}}, // modules: resource folder only
        {"fx/a.mod", Folder::Resource, {{"maxParticles", 11}}},
        {"particle/glow", Folder::Resource, empty}, // no extension
        {"", Folder::Resource, empty},
        {"..|..", Folder::Resource, empty}, // cut into nothing
        {"particle/none.json", Folder::Resource, empty},
        {"particle/none.mod", Folder::Resource, empty},
        {"../res/particle/glow.json", Folder::Documents, empty}, // never outside its folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(particleDesigner::loadParams(c.name, c.folder), c.want) << c.name;
}

TEST_F(ParticleDesignerFiles, WhatIsNotAJsonObjectGivesAnEmptyRecord) {
    // A record cut short, a list, a bare text and an empty file: two of these are valid JSON, so
    // parsing alone is not enough and the result must also be an object.
    const char* bad[] = {"{\"maxParticles\": ", "[1, 2]", "\"text\"", ""};
    for (const char* text : bad) {
        // The bad text is read once by its file name and once as a module, so both ways of loading
        // must turn it into an empty record.
        writeFile(res("particle/bad.json"), text);
        writeFile(res("particle/bad2.json"), text);
        EXPECT_EQ(particleDesigner::loadParams("particle/bad.json"), nlohmann::json::object()) << text;
        EXPECT_EQ(particleDesigner::loadParams("particle/bad2.mod"), nlohmann::json::object()) << text;
    }
    // The emitter of an empty record has the default settings.
    auto emitter = particleDesigner::newEmitter("particle/bad.json");
    ASSERT_TRUE(emitter);
    EXPECT_EQ(emitter->params.maxParticles, engine::EmitterParams{}.maxParticles);
    // A list handed over directly is treated like an unreadable file: the emitter still exists,
    // with default settings.
    EXPECT_EQ(particleDesigner::newEmitter(nlohmann::json::array())->params.speed,
              engine::EmitterParams{}.speed);
}

TEST_F(ParticleDesignerFiles, AModuleIsReadAfreshEveryTime) {
    writeFile(res("particle/pulse.json"), R"({"speed": 1})");
    EXPECT_EQ(particleDesigner::newEmitter("particle/pulse.mod")->params.speed, 1);
    // Overwrites the file between two loads of the same name; a cached module would still give
    // speed 1.
    writeFile(res("particle/pulse.json"), R"({"speed": 2})");
    EXPECT_EQ(particleDesigner::newEmitter("particle/pulse.mod")->params.speed, 2);
    // With the file gone the result is an empty record, not the last one read.
    std::filesystem::remove(res("particle/pulse.json"));
    EXPECT_EQ(particleDesigner::loadParams("particle/pulse.mod"), nlohmann::json::object());
}

TEST_F(ParticleDesignerFiles, ARecordIsUsedAsItIs) {
    // No file is involved: the record goes straight to newEmitter, and its number, boolean and
    // text must each reach the matching field. The test writes no p.png, and the name is kept all
    // the same.
    nlohmann::json params = {{"speed", 42}, {"absolutePosition", true}, {"textureFileName", "p.png"}};
    auto emitter = particleDesigner::newEmitter(params);
    EXPECT_EQ(emitter->params.speed, 42);
    EXPECT_TRUE(emitter->params.absolutePosition);
    EXPECT_EQ(emitter->params.textureFileName, "p.png");
}

} // namespace
