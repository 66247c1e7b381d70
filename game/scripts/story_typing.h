#pragma once
// The typing effect of the story opening and the end scene: a bitmap text is given its whole text
// with every letter hidden, and a repeating timer shows one letter per firing while the scene's
// typing loop plays. The loop stops with the last letter, so it is heard only while letters appear.
#include <functional>
#include <string>

#include "libraries/libBmf/libBmf.h"
#include "scripts/class/UI_Chapter.h"

namespace game {

// Types value into text at letterMs a letter, playing the trailer group typing (may be null) while
// it runs, and calls onDone after the last letter. A text with no letters completes on the next
// frame. The timer is the scene's and goes into the shared timer list; it is returned so that the
// caller can keep it under a name too.
engine::TimerPtr typeText(UI_Chapter::StoryScene& scene, const libBmf::TextPtr& text,
                          const std::string& value, double letterMs, const UI_Chapter::TrailerGroup* typing,
                          std::function<void()> onDone);

// A story scene's text at the screen centre: font "UVN DaLat", left-aligned, 960 wide for the lines
// (the gallery's descriptions are narrower), empty and clear until something is typed into it.
libBmf::TextPtr newStoryText(const engine::GroupPtr& parent, double width = 960, double lineHeight = 30);

} // namespace game
