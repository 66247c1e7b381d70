/*
 * Registers a single scene under the name "demo" and goes to it. The scene fills its view with a
 * background, five tweened circles and a bar that changes colour when tapped. Registration comes
 * first because gotoScene looks the scene up by that name.
 */
#include "demo/demo_scene.h"

#include "engine/core/runtime.h"

namespace game::demo {
namespace {

class DemoScene : public engine::Scene {
public:
    void create(const engine::Record&) override {
        using namespace engine;
        auto bg = std::make_shared<Rect>(1280, 720);
        bg->x = 640;
        bg->y = 360;
        bg->setFillColor(0.18, 0.12, 0.09);
        view()->insert(bg);
        for (int i = 0; i < 5; ++i) {
            // Radius and position grow with i: the first circle has radius 30 at x 240, the last
            // radius 70 at x 1040.
            auto c = std::make_shared<Circle>(30 + 10 * i);
            c->x = 240 + 200 * i;
            c->y = 360;
            c->setFillColor(0.9, 0.6 - 0.08 * i, 0.2 + 0.1 * i);
            view()->insert(c);
            // Each circle bobs and pulses, so a run shows timers and tweens at work.
            rt().tweens().to(c, {.to = {{Prop::Y, 300.0}, {Prop::XScale, 1.2}, {Prop::YScale, 1.2}},
                                 .time = 700.0 + 100 * i,
                                 .iterations = 0,
                                 .easing = easing::inOutSine,
                                 .continuousLoop = true,
                                 .tag = "tran1"});
        }
        auto bar = std::make_shared<RoundedRect>(600, 60, 20);
        bar->x = 640;
        bar->y = 600;
        bar->setFillColor(0.95, 0.8, 0.45);
        bar->addEventListener("tap", [bar](Event&) {
            // The comparison yields 0 or 1, so red alternates between two values: the first tap
            // takes 0.95 to 0.5, the next takes 0.5 to 1.
            bar->setFillColor(0.5 + 0.5 * (bar->fill.r < 0.75), 0.8, 0.45);
            return true;
        });
        view()->insert(bar);
    }
};

} // namespace

void start(engine::Runtime& rt) {
    rt.scenes().registerScene("demo", [] { return std::make_unique<DemoScene>(); });
    rt.scenes().gotoScene("demo");
}

} // namespace game::demo
