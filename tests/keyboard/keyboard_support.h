/*
 * Gives keyboard tests a runtime, a keyboard on its stage and a written log of the key events.
 * Tests make a box, focus it with a tap, then press keys found by label, action or position; each
 * press is a real touch at the key's centre. The log turns events into short strings that tests
 * can compare whole.
 */
#pragma once
// A headless runtime with a keyboard on the stage, and fingers that press its keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "libraries/libKeyboard/libKeyboard.h"
#include "libraries/libKeyboard/view.h"
#include "libraries/runtime/runtime.h"
#include "support/temp_folder.h"

namespace keyboard_test {

struct KeyboardFixture : ::testing::Test {
    testing_support::TempFolder tmp;
    // Built from tmp, so it must stay declared after it.
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    libKeyboard::KeyboardPtr kb;
    std::vector<std::string> keyEvents; // "phase field=value [limit]"

    KeyboardFixture() { make(); }
    // Also replaces a keyboard in mid-test: the old one is removed first, and the new one writes
    // to the same keyEvents without clearing it.
    void make(const libKeyboard::KeyboardOptions& o = {}) {
        if (kb) kb->remove();
        kb = libKeyboard::new_(o);
        rt.stage()->insert(kb);
        kb->addEventListener("keyEvent", [this](engine::Event& e) {
            std::string s = e.phase;
            for (const char* f : {"action", "key"})
                if (e.extra.has(f)) s += std::string(" ") + f + "=" + e.extra.getString(f);
            if (e.extra.has("sign")) s += " sign=" + std::to_string(int(e.extra.getNumber("sign")));
            if (e.extra.getBool("isLimitText")) s += " limit";
            keyEvents.push_back(s);
            return false;
        });
    }
    libKeyboard::TextBoxPtr box(libKeyboard::TextBoxOptions o = {}, double x = 640, double y = 100) {
        o.keyboard = kb;
        // 100 is taken to mean that no width was given, so a box of exactly 100 cannot be made
        // through this helper.
        if (o.width == 100) o.width = 300;
        auto b = libKeyboard::newTextBox(o);
        b->x = x, b->y = y;
        rt.stage()->insert(b);
        return b;
    }
    void tap(double x, double y, double holdMs = 0) {
        rt.input().touch("began", x, y);
        rt.advance(holdMs);
        rt.input().touch("ended", x, y);
        rt.step();
    }
    // Taps the box and waits until the keyboard is fully up.
    void focus(const libKeyboard::TextBoxPtr& b) {
        tap(b->x, b->y);
        rt.advance(300);
    }
    // Row and key count from 1; at() throws when the page has no such key.
    libKeyboard::KeyView& key(int row, int k) { return *kb->groupKey->keys.at(row - 1).at(k - 1); }
    // The first key of the shown page whose record reads `label` (or, for action keys, has the action).
    libKeyboard::KeyView* find(const std::string& label, std::optional<int> action = {}) {
        for (auto& row : kb->groupKey->keys)
            for (auto& k : row)
                if ((action && k->key.action == action) || (!action && !k->key.action && k->label == label))
                    return k.get();
        return nullptr;
    }
    void press(libKeyboard::KeyView* k, double holdMs = 0) {
        // ASSERT leaves only this helper, so the calling test goes on without the tap.
        ASSERT_NE(k, nullptr);
        auto c = k->centre();
        tap(c.x, c.y, holdMs);
    }
    // Goes byte by byte, so labels must be single-byte characters present on the shown page.
    void type(const std::string& labels) {
        for (char c : labels)
            press(find(std::string(1, c)));
    }
    void pressAction(int action, double holdMs = 0) { press(find("", action), holdMs); }
};

} // namespace keyboard_test
