// tz_levels: from the layouts (res/data) and the terrain table (tools/levels/terrain) draws the terrain
// pictures, the background pictures and writes the outline sets into the resource folder.
//     tz_levels --out DIR [common options] -- --src REPO [--view DIR]
// With --view it draws only the level views (one picture per level, from the pictures already in
// --out) into DIR.
#include "levels.h"
#include "tztool.h"

#include <cstdio>

namespace {

bool writeText(const std::filesystem::path& file, const std::string& text) {
    return tztool::writeFile(file, text);
}

} // namespace

// Builds lists of named jobs, each drawing or writing one output, and hands them to runJobs. A
// normal run has two passes, first the pictures and outline sets, then the cards made from them.
// Bad arguments return 2, unreadable sources 1, otherwise the result comes from runJobs.
int main(int argc, char** argv) {
    auto options = tztool::parseArgs(argc, argv, "tz_levels");
    if (!options) return 2;
    std::filesystem::path src = tztool::extraValue(*options, "--src"),
                          view = tztool::extraValue(*options, "--view");
    auto sources = levels::loadSources(src.empty() ? std::filesystem::path(".") : src);
    if (!sources) return 1;
    // Jobs keep references into these sources, which therefore have to stay alive and unchanged
    // until the last runJobs returns.
    const levels::Sources& s = *sources;
    std::vector<tztool::Job> jobs;
    if (!view.empty()) {
        // Level 0 is the menu. The finished pictures are read from the output folder while the
        // views go to the view folder.
        for (int level = 0; level <= 10; ++level) {
            std::string name = level ? "level" + std::to_string(level) : "menu";
            jobs.push_back({name, [&s, level, view, name](const tztool::Options& o) {
                                return levels::drawLevelView(s, level, o.out, view / (name + ".png"));
                            }});
        }
        tztool::Options o = *options;
        // A view run produces none of the resource files, so it goes out without the stamp.
        o.stamp.clear();
        return tztool::runJobs(o, jobs, "tz_levels");
    }
    for (const auto& [level, cave] : s.caves) {
        std::string folder = "images/maps/" + std::to_string(level) + "/";
        // Cave and piece are captured by reference because they live in the sources; the folder
        // string is local to the loop and has to be copied.
        for (const levels::Piece& piece : cave.pieces)
            jobs.push_back({folder + piece.name + ".png", [&cave, &piece, folder](const tztool::Options& o) {
                                return levels::drawCavePiece(cave, piece,
                                                             o.out / (folder + piece.name + ".png"));
                            }});
        // The ornament list is a temporary copy that ends with this loop, so the jobs below
        // capture the name and cell by value.
        for (const auto& o : s.layouts.at(level).value("ornaments", nlohmann::json::array())) {
            std::string name = o["name"];
            if (!levels::isBedrock(name)) continue;
            double x = o["x"], y = o["y"], w = o["width"], h = o["height"];
            // Layout positions are centres: x 100 with width 40 gives a cell from 80 to 120.
            levels::Box cell{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
            jobs.push_back({folder + name + ".png", [&cave, cell, folder, name](const tztool::Options& o) {
                                return levels::drawCaveBedrock(cave, cell, o.out / (folder + name + ".png"));
                            }});
        }
        // The outlines are decomposed from the same cave and cells as the pictures, so both must
        // be regenerated when the terrain changes.
        std::string set = "data/physics_shape_map" + std::to_string(level) + ".json";
        jobs.push_back({set, [&cave, set](const tztool::Options& o) {
                            return writeText(o.out / set, levels::caveOutlineSet(cave));
                        }});
    }
    // Arena pieces are drawn once each, all into folder 3, while their outlines are written per
    // set below.
    for (const auto& [name, piece] : s.arena["pieces"].items()) {
        std::string path = "images/maps/3/" + name + ".png";
        jobs.push_back({path, [&piece, name, path](const tztool::Options& o) {
                            return levels::drawArenaPiece(piece, name, o.out / path);
                        }});
    }
    // The two sets share the pieces but can differ in their sensors and in whether segments are
    // merged.
    for (std::string set : {"map3", "map4"})
        jobs.push_back({"data/physics_shape_" + set + ".json", [&s, set](const tztool::Options& o) {
                            return writeText(o.out / ("data/physics_shape_" + set + ".json"),
                                             levels::arenaOutlineSet(s, set));
                        }});
    // This set goes to the root of the output folder, not under data like the others.
    jobs.push_back({"physics_shape.json", [&s](const tztool::Options& o) {
                        return writeText(o.out / "physics_shape.json", levels::sharedOutlineSet(s));
                    }});
    static std::vector<levels::BackdropPicture> backdrops;
    // The list is complete before the loop takes references to its elements; adding to it later
    // could move them and leave the jobs dangling.
    backdrops = levels::backdropPictures(s);
    for (const levels::BackdropPicture& p : backdrops)
        jobs.push_back(
            {p.path, [&p](const tztool::Options& o) { return levels::drawBackdrop(p, o.out / p.path); }});
    // The cards are drawn from the pictures above, so they come once those are all written.
    tztool::Options first = *options;
    // The stamp is withheld from this pass, so a failure here returns before any call that carries
    // it.
    first.stamp.clear();
    if (int rc = tztool::runJobs(first, jobs, "tz_levels")) return rc;
    std::vector<tztool::Job> cards;
    for (int level = 1; level <= 10; ++level) {
        std::string path = "images/maps/" + std::to_string(level) + "/screen_shoot.jpg";
        // The output folder is passed both as the source of the finished pictures and as the place
        // for the card.
        cards.push_back({path, [&s, level, path](const tztool::Options& o) {
                             return levels::drawLevelCard(s, level, o.out, o.out / path);
                         }});
    }
    // This card and the last one are drawn from shapes alone and need nothing from the sources.
    cards.push_back({"images/screen_shoot_first.jpg", [](const tztool::Options& o) {
                         return levels::drawOpeningCard(o.out / "images/screen_shoot_first.jpg");
                     }});
    cards.push_back({"images/screen_shoot_last.jpg", [](const tztool::Options& o) {
                         return levels::drawComingSoonCard(o.out / "images/screen_shoot_last.jpg");
                     }});
    return tztool::runJobs(*options, cards, "tz_levels");
}
