// tz_pictures: draws every picture of the catalogs into the resource folder (see tztool.h for the
// command line). Each picture is one job; pictures are drawn in parallel.
#include "catalog.h"
#include "tztool.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace {

using Catalog = std::span<const pictures::Picture> (*)();
// A catalog whose function is missing from this list is not drawn. The order here is also the
// order in which jobs are queued.
const Catalog kCatalogs[] = {pictures::startupPictures, pictures::particlePictures, pictures::widgetPictures,
                             pictures::menuPictures,    pictures::facePictures,     pictures::arenaPictures,
                             pictures::feedPictures,    pictures::predatorPictures};

// Each call owns its canvas, so jobs running in parallel share no pixels. An empty PNG counts as
// failure, and so does a failed write.
bool drawOne(const std::string& path, int width, int height, const std::function<void(tzdraw::Canvas&)>& draw,
             const tztool::Options& o) {
    tzdraw::Canvas canvas(width, height);
    draw(canvas);
    std::vector<uint8_t> png = canvas.png();
    if (png.empty()) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    return tztool::writeFile(o.out / path, png);
}

} // namespace

int main(int argc, char** argv) {
    auto options = tztool::parseArgs(argc, argv, "tz_pictures");
    if (!options) return 2;
    std::vector<tztool::Job> jobs;
    std::set<std::string> seen;
    for (Catalog catalog : kCatalogs) {
        for (const pictures::Picture& p : catalog()) {
            // Two jobs with one path would write the same file in parallel, so a repeat ends the
            // run before any job starts.
            if (!seen.insert(p.path).second) {
                std::fprintf(stderr, "tz_pictures: %s is in two tables\n", p.path);
                return 1;
            }
            // The job keeps a reference to p, so the catalog's array must outlive runJobs.
            jobs.push_back({p.path, [&p](const tztool::Options& o) {
                                return drawOne(p.path, p.width, p.height, p.draw, o);
                            }});
        }
    }
    // The catalogue's pictures: "-- --src REPO" names the repository whose data they follow.
    std::string src = tztool::extraValue(*options, "--src");
    // The jobs below point into this vector. Fill it before the loop and don't resize or reassign
    // it until runJobs returns.
    static std::vector<pictures::DynamicPicture> dynamic;
    dynamic = pictures::objectPictures(src.empty() ? "." : src);
    if (dynamic.empty()) return 1;
    for (const pictures::DynamicPicture& p : dynamic) {
        // The same set covers the static catalogs, so a clash between the two kinds is caught too.
        if (!seen.insert(p.path).second) {
            std::fprintf(stderr, "tz_pictures: %s is drawn twice\n", p.path.c_str());
            return 1;
        }
        jobs.push_back({p.path, [&p](const tztool::Options& o) {
                            return drawOne(p.path, p.width, p.height, p.draw, o);
                        }});
    }
    return tztool::runJobs(*options, jobs, "tz_pictures");
}
