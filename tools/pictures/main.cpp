// tz_pictures: draws every picture of the catalogs into the resource folder (see tztool.h for the
// command line). Each picture is one job; pictures are drawn in parallel.
#include "catalog.h"
#include "tztool.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

using Catalog = std::span<const pictures::Picture> (*)();
const Catalog kCatalogs[] = {pictures::startupPictures, pictures::particlePictures, pictures::widgetPictures};

bool drawOne(const pictures::Picture& p, const tztool::Options& o) {
    tzdraw::Canvas canvas(p.width, p.height);
    p.draw(canvas);
    std::vector<uint8_t> png = canvas.png();
    if (png.empty()) {
        std::fprintf(stderr, "cannot encode %s\n", p.path);
        return false;
    }
    return tztool::writeFile(o.out / p.path, png);
}

} // namespace

int main(int argc, char** argv) {
    auto options = tztool::parseArgs(argc, argv, "tz_pictures");
    if (!options) return 2;
    std::vector<tztool::Job> jobs;
    std::set<std::string> seen;
    for (Catalog catalog : kCatalogs) {
        for (const pictures::Picture& p : catalog()) {
            if (!seen.insert(p.path).second) {
                std::fprintf(stderr, "tz_pictures: %s is in two tables\n", p.path);
                return 1;
            }
            jobs.push_back({p.path, [&p](const tztool::Options& o) { return drawOne(p, o); }});
        }
    }
    return tztool::runJobs(*options, jobs, "tz_pictures");
}
