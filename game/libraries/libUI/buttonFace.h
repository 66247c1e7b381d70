#pragma once
// What the button constructors share: the face (background and icon), labels, and the common
// ending (enabled, scaled, placed, named, then the touch handler).
#include "libraries/libUI/button.h"

namespace libUI::detail {

// Main: any background, icon; TwoText: a picture that takes touches only while visible or a
// square rect, no icon; Plain: picture, square rect or circle, all taking touches when invisible.
enum class Face { Main, TwoText, Plain };

// A picture's path in its folder: a shipped picture by its resource name, another by its full path
// (empty, so drawn as a placeholder, for a name the folder refuses).
std::string pictureIn(const std::string& name, engine::Folder folder);
void buildFace(UIButton& b, const ButtonOptions& o, Face face);
libBmf::TextPtr makeLabel(engine::Group& parent, const ButtonOptions& o, const std::string& text, double x,
                          double y);
void finish(const std::shared_ptr<UIButton>& b, const ButtonOptions& o);

} // namespace libUI::detail
