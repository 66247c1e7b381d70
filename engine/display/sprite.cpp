/*
 * Advances sprites through their frame sequences by elapsed engine time. play() arms the clock,
 * and each update() adds the scaled time since the last one to acc_, then spends it one frame step
 * at a time, sending an event per step. The sprite's width and height follow the current frame.
 * Listeners run inside that loop and may pause the sprite or switch its sequence, so the loop
 * checks for both before every step.
 */
#include "engine/display/sprite.h"

#include <algorithm>

namespace engine {

SpriteSequence SpriteSequence::range(std::string name, SheetPtr sheet, int start, int count, double time,
                                     int loops) {
    SpriteSequence s;
    s.name = std::move(name);
    s.sheet = std::move(sheet);
    for (int i = 0; i < count; ++i)
        s.frames.push_back(start + i);
    s.time = time;
    s.loopCount = loops;
    return s;
}

Sprite::Sprite(std::vector<SpriteSequence> sequences)
    : Sized(Kind::Sprite, 0, 0), sequences_(std::move(sequences)) {
    // seq() indexes the list without a check, so there must be at least one entry, even a blank
    // one.
    if (sequences_.empty()) sequences_.push_back({});
    applyFrameSize();
}

int Sprite::currentFrame() const {
    const auto& f = seq().frames;
    return f.empty() ? 0 : f[std::clamp(index_, 0, static_cast<int>(f.size()) - 1)];
}

// Without a sheet, or with a frame number outside it, the previous size stays.
void Sprite::applyFrameSize() {
    const SheetPtr& sh = seq().sheet;
    if (!sh || sh->frames.empty()) return;
    int fi = currentFrame();
    if (fi < 0 || fi >= static_cast<int>(sh->frames.size())) return;
    const SheetFrame& f = sh->frames[fi];
    w_ = f.fullWidth();
    h_ = f.fullHeight();
}

void Sprite::setSequence(const std::string& name) {
    if (!live_) return;
    for (size_t i = 0; i < sequences_.size(); ++i) {
        // With duplicate names the first match wins.
        if (sequences_[i].name != name) continue;
        seqIndex_ = i;
        index_ = 0;
        direction_ = 1;
        loopsDone_ = 0;
        playing_ = false;
        acc_ = 0;
        applyFrameSize();
        return;
    }
}

void Sprite::play() {
    if (!live_ || playing_) return;
    playing_ = true;
    // Makes the next update() just record the time, so a pause is not counted as played time.
    lastMs_ = -1;
    emit("began");
}

void Sprite::pause() {
    playing_ = false;
}

void Sprite::setFrame(int n) {
    if (!live_) return;
    int count = static_cast<int>(seq().frames.size());
    if (count == 0) return;
    index_ = std::clamp(n - 1, 0, count - 1);
    // The chosen frame gets its full duration, whether or not the sprite is playing.
    acc_ = 0;
    applyFrameSize();
}

// 600 ms over 6 frames gives 100 ms a frame.
double Sprite::frameMs() const {
    const auto& s = seq();
    double n = std::max<size_t>(1, s.frames.size());
    return s.time > 0 ? s.time / n : 1000.0 / 30.0;
}

void Sprite::emit(const char* phase) {
    Event e;
    e.name = "sprite";
    e.phase = phase;
    e.target = weak_from_this();
    listeners_.dispatch(e, false);
}

void Sprite::update(double nowMs) {
    if (!live_ || !playing_) return;
    if (lastMs_ < 0) {
        lastMs_ = nowMs;
        return;
    }
    acc_ += (nowMs - lastMs_) * timeScale;
    lastMs_ = nowMs;
    const int count = static_cast<int>(seq().frames.size());
    const double step = frameMs();
    const size_t seqAtStart = seqIndex_;
    // A late update catches up: with 100 ms steps, 250 ms advances two frames and leaves 50 ms in
    // acc_. The sequence check matters because count and step belong to the sequence the loop
    // began with.
    while (playing_ && acc_ >= step && count > 0 && seqIndex_ == seqAtStart) {
        acc_ -= step;
        int next = index_ + direction_;
        if (next >= 0 && next < count) {
            index_ = next;
            applyFrameSize();
            emit("next");
            continue;
        }
        // End of a pass: loop, bounce or end.
        ++loopsDone_;
        int loops = seq().loopCount;
        if (loops > 0 && loopsDone_ >= loops) {
            playing_ = false;
            emit("ended");
            break;
        }
        if (seq().bounce) {
            direction_ = -direction_;
            // Steps straight to the neighbour so the end frame is not shown twice; the clamp keeps
            // a one-frame sequence at 0.
            index_ = std::clamp(index_ + direction_, 0, count - 1);
            emit("bounce");
        } else {
            index_ = 0;
            emit("loop");
        }
        applyFrameSize();
    }
}

} // namespace engine
