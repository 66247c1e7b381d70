#pragma once
// A runtime with the offscreen renderer, test pictures in its resource folder and a dark
// backdrop, for tests that look at whole frames.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "pictures.h"
#include "support/frame.h"
#include "support/temp_folder.h"

namespace render_test {
using namespace engine;

class SceneTest : public ::testing::Test {
  protected:
    // How the back end runs; the tests of each back end change it.
    virtual engine::VideoOptions video() const { return {}; }
    void SetUp() override {
        rt = std::make_unique<Runtime>(render_test::pictureConfig(folder));
        ASSERT_TRUE(testing_support::startOffscreenVideo(*rt, video()));
        world = std::make_shared<Group>();
        rt->stage()->insert(world);
        auto bg = std::make_shared<Rect>(1280, 720);
        bg->x = 640, bg->y = 360;
        bg->setFillColor(0.16, 0.18, 0.22);
        world->insert(bg);
    }
    void TearDown() override {
        world.reset();
        rt.reset();
    }
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> o, double x, double y, GroupPtr parent = nullptr) {
        o->x = x, o->y = y;
        (parent ? parent : world)->insert(o);
        return o;
    }
    testing_support::TempFolder folder;
    std::unique_ptr<Runtime> rt;
    GroupPtr world;
};

inline bool near(std::array<int, 4> got, int r, int g, int b, int slack = 40) {
    return std::abs(got[0] - r) <= slack && std::abs(got[1] - g) <= slack && std::abs(got[2] - b) <= slack;
}

} // namespace render_test
