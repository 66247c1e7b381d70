// The frame-by-frame clip.
#include "libraries/libMovie/libMovie.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/display/image_size.h"
#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"

namespace libMovie {

namespace {

// The picture's own size; (0, 0) when it cannot be read (the renderer then draws nothing for it).
std::pair<double, double> pictureSize(const std::string& path) {
    auto size = engine::imageFileSize(rt().host(), path);
    if (!size) {
        // logOnce is keyed by the path, so a picture used for many frames is reported once.
        rt().logOnce("movie-frame:" + path, "clip: cannot read the picture " + path);
        return {0, 0};
    }
    return {size->width, size->height};
}

void report(const char* what) {
    engine::log(std::string("At moviedravo:stopAtFrame\t") + what);
}

} // namespace

ClipPtr newAnim(const std::vector<std::string>& frames, std::optional<std::pair<double, double>> size) {
    std::vector<engine::ObjectPtr> images;
    for (const std::string& path : frames) {
        if (path.empty()) break; // the list ends at its first gap
        // With a size given the picture files are not read here at all.
        auto [w, h] = size ? *size : pictureSize(path);
        images.push_back(std::make_shared<engine::Image>(path, w, h));
    }
    // finish() calls shared_from_this, so a clip has to be owned by a shared_ptr from the start.
    auto clip = std::make_shared<Clip>(Clip::Private{}, std::move(images));
    return clip;
}

Module load() {
    return {&newAnim};
}

Clip::Clip(Private, std::vector<engine::ObjectPtr> frames) : frames_(std::move(frames)) {
    anchorChildren = true;
    for (auto& f : frames_) {
        f->isVisible = false;
        insert(f);
    }
    reset();
    if (!frames_.empty()) show(1);
    // The per-frame listener holds a plain pointer to the clip, so it must be ended when the clip
    // is finalized.
    addEventListener("finalize", [this](engine::Event&) {
        stop();
        return false;
    });
}

// Restores the order 1 to count and clears the loop and end settings. speed_ is left alone, so a
// speed lasts until another is set, and the picture on show does not change.
void Clip::reset() {
    order_.clear();
    for (int i = 1; i <= numFrames(); ++i)
        order_.push_back(i);
    position_ = 0;
    loopCount_ = loopsPlayed_ = 0;
    removeAtEnd_ = false;
    endAlpha_ = 1;
    onComplete_ = nullptr;
}

void Clip::show(int frame) {
    current_ = frame;
    if (frame >= 1 && frame <= numFrames()) frames_[frame - 1]->isVisible = true;
}

void Clip::hideCurrent() {
    if (current_ >= 1 && current_ <= numFrames()) frames_[current_ - 1]->isVisible = false;
}

// The old picture is hidden by way of current_, so hideCurrent must run before show() overwrites
// it. Options not given fall back to what reset() set, except the speed, which carries over.
void Clip::play(const PlayOptions& o) {
    stop();
    hideCurrent();
    reset();
    std::vector<int> order;
    for (int f : o.frame)
        if (f >= 1 && f <= numFrames()) order.push_back(f); // numbers that name no frame are left out
    if (!order.empty()) order_ = order;
    // A start and an end together replace the list in frame. With 10 frames, 8 and 3 are swapped
    // and play 3 to 8, while 0 and 99 become 1 and 10.
    if (o.startFrame && o.endFrame) {
        int s = *o.startFrame, e = *o.endFrame;
        if (s < 1 || s > numFrames()) s = 1;
        if (e < 1 || e > numFrames()) e = numFrames();
        if (s > e) std::swap(s, e);
        order_.clear();
        for (int f = s; f <= e; ++f)
            order_.push_back(f);
    }
    if (o.speed) speed_ = *o.speed;
    if (o.loop) loopCount_ = std::max(0, *o.loop);
    if (o.remove) removeAtEnd_ = *o.remove;
    if (o.alpha) endAlpha_ = *o.alpha;
    onComplete_ = o.onComplete;
    if (order_.empty()) return; // a clip without frames has nothing to play
    position_ = 0;
    show(order_[0]);
    counter_ = current_;
    startPlaying();
}

void Clip::stop() {
    playing_.end();
}

void Clip::startPlaying() {
    // A second listener would advance the clip twice per display frame, so a clip already playing
    // is left as it is.
    if (isPlaying() || !isLive() || order_.empty()) return;
    rt().addEventListener(playing_, "enterFrame", [this](engine::Event&) {
        onFrame();
        return false;
    });
}

bool Clip::checkFrame(double n) const {
    // NaN is tested first because it has its own message; fractions such as 2.5 fail the next
    // test.
    if (std::isnan(n)) {
        report("Error: not numner");
        return false;
    }
    if (n != std::floor(n) || n < 1 || n > numFrames()) {
        report("Error: not Frame");
        return false;
    }
    return true;
}

void Clip::stopAtFrame(double n) {
    if (!checkFrame(n)) return;
    stop();
    hideCurrent();
    show(static_cast<int>(n));
    counter_ = current_; // played on later, the frame gets its full time
}

void Clip::playAtFrame(double n) {
    if (checkFrame(n)) {
        // After reset() the order is 1 to count, so frame 4 is at position 3. The reset also drops
        // the loop count and the completion callback of an earlier play().
        reset();
        stop();
        hideCurrent();
        position_ = static_cast<size_t>(n) - 1;
        show(order_[position_]);
        counter_ = current_;
    }
    startPlaying();
}

void Clip::onFrame() {
    if (!isLive()) return;
    hideCurrent();
    counter_ += speed_;
    // The counter starts at the frame's number and moves on once it reaches the next whole number.
    // At speed 0.5 frame 3 goes to 3.5 and stays, then to 4 and advances. At speed 3 it still
    // moves one position, since the counter restarts from the new frame.
    if (std::floor(counter_) > current_) {
        ++position_;
        if (position_ >= order_.size()) {
            position_ = 0;
            // A loop counts when the order wraps round: with a loop count of 2 the second wrap
            // finishes, and with 0 the count is never reached.
            if (loopCount_ > 0 && ++loopsPlayed_ >= loopCount_) return finish();
        }
        current_ = order_[position_];
        counter_ = current_;
    }
    show(current_);
}

void Clip::finish() {
    // onFrame has already hidden the last picture, so the clip comes to rest on the first frame of
    // its order.
    show(order_[0]);
    stop();
    // removeSelf may drop the last other owner, and the clip is still needed for the lines after
    // it.
    auto keep = shared_from_this();
    // The callback is copied because it may call play(), whose reset() clears onComplete_ while it
    // is still running. It is called last, so nothing here undoes what it starts.
    auto done = onComplete_;
    if (removeAtEnd_) removeSelf();
    alpha = endAlpha_;
    if (done) done();
}

} // namespace libMovie
