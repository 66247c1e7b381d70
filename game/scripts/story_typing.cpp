/*
 * Shows a text letter by letter to the sound of typing. newStoryText() makes the empty, clear
 * text, and typeText() fills it, hides its letters and lets a repeating timer uncover them. The
 * timer belongs to the story scene's scope and is also put in the shared list, so a scene change
 * can end the typing early.
 */
#include "scripts/story_typing.h"

#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"

namespace game {

engine::TimerPtr typeText(UI_Chapter::StoryScene& scene, const libBmf::TextPtr& text,
                          const std::string& value, double letterMs, const UI_Chapter::TrailerGroup* typing,
                          std::function<void()> onDone) {
    // Without a text nothing starts: no sound, no timer, and onDone is not called.
    if (!text) return nullptr;
    text->setText(value);
    for (const auto& l : text->letter())
        l.object->isVisible = false;
    text->alpha = 1;
    UI_Chapter::playAudiosTrailer(scene, typing);
    auto& timers = rt().timers();
    int letters = static_cast<int>(text->letter().size());
    // The sound stops before onDone runs, so that a callback which starts the next typing does not
    // have its sound cut off.
    auto finish = [onDone = std::move(onDone)] {
        UI_Chapter::stopAudiosTrailer();
        if (onDone) onDone();
    };
    engine::TimerPtr t;
    if (letters == 0) {
        // Nothing to type: the text is complete at once, on the next frame.
        t = timers.performWithDelay(scene.storyScope(), 0, finish);
    } else {
        std::weak_ptr<libBmf::BmfText> weak = text;
        t = timers.performWithDelay(
            scene.storyScope(), letterMs,
            [weak, letters, finish](engine::TimerEvent& e) {
                // The count starts at 1, so firing 1 shows letter 0. The weak pointer and the size
                // check cover a text that has gone or been given fewer letters since.
                if (auto tx = weak.lock(); tx && size_t(e.count) <= tx->letter().size())
                    tx->letter()[size_t(e.count) - 1].object->isVisible = true;
                // Stands outside the check above, so the typing completes even when the text is
                // gone. Three letters at 25 ms finish on the third firing, after about 75 ms.
                if (e.count == letters) finish();
            },
            letters);
    }
    return global().timer.add(t);
}

libBmf::TextPtr newStoryText(const engine::GroupPtr& parent, double width, double lineHeight) {
    auto& sc = screen();
    auto t = libBmf::newText({.text = "",
                              .font = "UVN DaLat",
                              .fontSize = 100.0,
                              .align = "left",
                              .width = width,
                              .lineHeight = lineHeight,
                              .base = 2.0,
                              .space = 12.0,
                              .parent = parent});
    t->x = sc.CX, t->y = sc.CY;
    t->alpha = 0;
    return t;
}

} // namespace game
