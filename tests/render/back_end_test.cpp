// Every way the GL back end can run draws the same picture: OpenGL 3.3 core or OpenGL ES 2, on its
// own thread or on the caller's.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "feature_scenes.h"
#include "scene_fixture.h"

using namespace engine;
using testing_support::captureFrame;
using testing_support::matchesReference;

namespace {

struct BackEnd {
    const char* name;
    VideoOptions video;
};

void PrintTo(const BackEnd& b, std::ostream* os) {
    *os << b.name;
}

class BackEndTest : public render_test::SceneTest, public ::testing::WithParamInterface<BackEnd> {
  protected:
    VideoOptions video() const override { return GetParam().video; }
};

} // namespace

TEST_P(BackEndTest, DrawsEveryFeatureAlike) {
    std::string driver = rt->service<Renderer>().driverName();
    EXPECT_EQ(driver.rfind(GetParam().video.driver == "gles2" ? "OpenGL ES 2" : "OpenGL 3.3", 0), 0u)
        << driver;
    render_test::buildEveryFeature(*rt, world);
    rt->advance(1000);
    EXPECT_TRUE(matchesReference(captureFrame(*rt), "every_feature"));
    // A frame drawn and shown, then the same tree read back: nothing is lost in between.
    rt->service<Renderer>().drawAndPresent();
    EXPECT_TRUE(matchesReference(captureFrame(*rt), "every_feature"));
}

INSTANTIATE_TEST_SUITE_P(Ways, BackEndTest,
                         ::testing::Values(BackEnd{"core_threaded", {.driver = "gl33"}},
                                           BackEnd{"es2_threaded", {.driver = "gles2"}},
                                           BackEnd{"core_inline", {.driver = "gl33", .renderThread = false}}),
                         [](const auto& info) { return std::string(info.param.name); });
