#pragma once
// Sprite-sheet descriptors of the story's characters: the packed frames of one animation, read
// afresh on every load, with the picture that lies beside the descriptor.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display.h"

namespace game {

struct SheetDescriptor {
    std::shared_ptr<engine::ImageSheet> sheet; // every record, empty frames kept in their place
    std::map<std::string, int> frameIndex;     // frame name -> frame number (from 1)

    const std::shared_ptr<engine::ImageSheet>& getSheet() const { return sheet; }
    std::optional<int> getFrameIndex(const std::string& name) const;
    // The frames an animation plays: 1 up to the last frame that can be shown (empty ones at the
    // end are never shown).
    int playableFrames() const;
};

// Loads "images/boots/bat_color_sheet" (the module path with slashes): the descriptor's JSON and
// the picture for the platform (".png" on "iPhone OS" and "tvOS"; elsewhere ".jpg" first, then
// ".png"). Nothing when the descriptor is missing or malformed, or no picture exists.
std::optional<SheetDescriptor> loadSheetDescriptor(const std::string& module);

} // namespace game
