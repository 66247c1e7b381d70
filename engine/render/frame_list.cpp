/*
 * Records a frame as a run of commands over shared buffers. Triangles and point sprites pile up
 * without a command of their own until the state changes or another command is pushed; closeDraw()
 * then turns what was added since the last draw into one Draw command. That keeps draws and other
 * commands in the order they were made. Commands refer to their data by offset, so the buffers may
 * grow while the list is filled.
 */
#include "engine/render/frame_list.h"

#include <algorithm>
#include <cstring>

namespace engine {

FrameList::FrameList() {
    // Room for a busy screen from the start, so that a frame with a few more draws or shapes than
    // any before it does not grow the buffers (each of the two lists would grow on its own).
    vertices_.reserve(8192);
    indices_.reserve(12288);
    points_.reserve(1024);
    commands_.reserve(256);
}

void FrameList::clear() {
    vertices_.clear();
    indices_.clear();
    points_.clear();
    layerSprites_.clear();
    layerShapes_.clear();
    layerCorners_.clear();
    commands_.clear();
    bytes_.clear();
    state_ = {};
    // Reset along with the buffers: a start left beyond an emptied buffer would make the unsigned
    // count in closeDraw() wrap around.
    drawFrom_ = pointFrom_ = 0;
}

uint32_t FrameList::addVertices(size_t n, Vertex*& out) {
    size_t base = vertices_.size();
    vertices_.resize(base + n);
    // Good only until the next addVertices(), whose resize may move the buffer.
    out = vertices_.data() + base;
    return static_cast<uint32_t>(base);
}

void FrameList::closeDraw() {
    // Uses the state the primitives were added under, so setState() must call this before
    // replacing it. With drawFrom_ at 6 and 18 indices, the draw gets first 6 and count 12.
    auto& from = state_.points ? pointFrom_ : drawFrom_;
    auto end = static_cast<uint32_t>(state_.points ? points_.size() : indices_.size());
    if (end == from) return;
    Command c;
    c.type = Command::Type::Draw;
    c.state = state_;
    c.first = from;
    c.count = end - from;
    commands_.push_back(c);
    from = end;
}

void FrameList::sized(Command::Type type, TextureId texture, int w, int h) {
    Command c;
    c.type = type;
    c.texture = texture;
    c.w = w, c.h = h;
    push(c);
}

void FrameList::clearRect(int x, int y, int w, int h, uint32_t rgba) {
    Command c;
    c.type = Command::Type::Clear;
    c.x = x, c.y = y, c.w = w, c.h = h;
    c.rgba = rgba;
    push(c);
}

void FrameList::uploadTexture(TextureId texture, int x, int y, int w, int h, const uint8_t* rgba, int pitch) {
    if (w <= 0 || h <= 0) return;
    Command c;
    c.type = Command::Type::UploadTexture;
    c.texture = texture;
    c.x = x, c.y = y, c.w = w, c.h = h;
    c.bytes = bytes_.size();
    size_t row = static_cast<size_t>(w) * 4;
    bytes_.resize(c.bytes + row * h);
    uint8_t* dst = bytes_.data() + c.bytes;
    // Rows are packed without the source's padding: 3 pixels take 12 bytes whatever the pitch. The
    // signed offset also allows a negative pitch, with rgba at the top row.
    for (int r = 0; r < h; ++r)
        std::memcpy(dst + row * r, rgba + static_cast<ptrdiff_t>(pitch) * r, row);
    push(c);
}

void FrameList::destroyTexture(TextureId texture) {
    if (!texture) return;
    Command c;
    c.type = Command::Type::DestroyTexture;
    c.texture = texture;
    push(c);
}

void FrameList::layer(TextureId texture, TextureId page, int x, int y, int w, int h,
                      const PointSprite* sprites, size_t n) {
    Command c;
    c.type = Command::Type::Layer;
    c.texture = texture;
    c.state.texture = page;
    c.x = x, c.y = y, c.w = w, c.h = h;
    c.first = static_cast<uint32_t>(layerSprites_.size());
    c.count = static_cast<uint32_t>(n);
    layerSprites_.insert(layerSprites_.end(), sprites, sprites + n);
    push(c);
}

void FrameList::layerShapes(TextureId texture, int x, int y, int w, int h, const LayerShape* shapes, size_t n,
                            const LayerCorner* corners, size_t cornerCount) {
    Command c;
    c.type = Command::Type::Layer;
    c.texture = texture;
    c.x = x, c.y = y, c.w = w, c.h = h;
    c.first = static_cast<uint32_t>(layerShapes_.size());
    c.count = static_cast<uint32_t>(n);
    // Callers count corners from their own array, so each shape is shifted: with 4 corners already
    // stored, a first of 0 becomes 4.
    const auto base = static_cast<uint32_t>(layerCorners_.size());
    layerCorners_.insert(layerCorners_.end(), corners, corners + cornerCount);
    for (size_t i = 0; i < n; ++i) {
        LayerShape s = shapes[i];
        s.first += base;
        layerShapes_.push_back(s);
    }
    push(c);
}

size_t FrameList::drawCount() const {
    return static_cast<size_t>(std::count_if(commands_.begin(), commands_.end(),
                                             [](const Command& c) { return c.type == Command::Type::Draw; }));
}

} // namespace engine
