#pragma once
// What display objects need of the runtime they live in, without knowing the runtime: the news that
// an object was removed (so its tweens, body and touch focus go with it), the touch focus, picture
// sizes and fonts from the resource folder, the seeded random generator and the once-only log.
//
// The runtime installs itself as the host of its roots. An object learns its host when it is
// inserted under a hosted root, and keeps it after it is taken out again; objects that must work
// before they are placed (a text measured right after it is made, a picture sized from its file)
// are given the host by their factory. Objects hold their host weakly: once the runtime is gone,
// host() is null and everything that needed it quietly does nothing.
#include <memory>
#include <optional>
#include <random>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class DisplayObject;

struct PixelSize {
    int width = 0, height = 0;
};

class DisplayHost {
  public:
    virtual ~DisplayHost() = default;

    // Called for each object of a removed tree, after its finaliser ran.
    virtual void objectRemoved(DisplayObject* obj) = 0;
    // Later phases of touch id go straight to obj (null lets go).
    virtual void setTouchFocus(const std::shared_ptr<DisplayObject>& obj, int touchId) = 0;
    // Pixel size of a picture file, read once per file (a relative path lies in the resource folder).
    virtual std::optional<PixelSize> imageSize(const std::string& path) = 0;
    // An open font by name ("", "systemFont", "systemFontBold" or a font file) and whole pixel
    // size; null when no font could be opened.
    virtual TTF_Font* font(const std::string& name, int pixelSize) = 0;
    virtual std::mt19937& random() = 0;
    virtual void logOnce(const std::string& key, const std::string& line) = 0;
};

using HostPtr = std::shared_ptr<DisplayHost>;

} // namespace engine
