// Drawing a steady scene allocates nothing per object: buffers are kept from frame to frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/display/text.h"
#include "engine/render/renderer.h"
#include "pictures.h"
#include "support/frame.h"
#include "support/temp_folder.h"

namespace {
std::atomic<long> g_news{0};
thread_local bool t_counting = false;
} // namespace

// Every plain form of new and delete, so each pair meets its own kind. They are malloc and free
// underneath; GCC sees the inlined free of a new'd pointer and warns, though the pair is ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
static void* counted(std::size_t n) noexcept {
    if (t_counting) ++g_news;
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

using namespace engine;

TEST(RendererAllocations, SteadyFrameOfManyObjectsAllocatesNothing) {
    testing_support::TempFolder folder;
    auto cfg = render_test::pictureConfig(folder);
    Runtime rt(cfg);
    ASSERT_TRUE(testing_support::startOffscreenVideo(rt));
    auto sheet = ImageSheet::grid("sheet.png", 32, 32, 4, 128, 32);
    for (int i = 0; i < 2000; ++i) {
        ObjectPtr o;
        switch (i % 5) {
        case 0:
            o = std::make_shared<Image>("pic.png", 32, 32);
            break;
        case 1:
            o = std::make_shared<Image>(sheet, i % 4, 32, 32);
            break;
        case 2:
            o = std::make_shared<Circle>(10);
            break;
        case 3:
            o = std::make_shared<RoundedRect>(30, 20, 5);
            break;
        default:
            o = std::make_shared<Polygon>(std::vector<double>{0, 0, 30, 20, 0, 40, 10, 20});
            break;
        }
        o->x = i % 1280, o->y = (i * 7) % 720, o->rotation = i;
        rt.stage()->insert(o);
    }
    auto label = std::make_shared<Text>(rt.host(), TextOptions{.text = "Score 100", .fontSize = 24});
    rt.stage()->insert(label);
    Renderer& r = rt.service<Renderer>();
    r.draw(); // first frame: textures, triangulations, buffers
    r.draw();
    g_news = 0;
    t_counting = true;
    r.draw();
    t_counting = false;
    EXPECT_EQ(g_news.load(), 0);
}
