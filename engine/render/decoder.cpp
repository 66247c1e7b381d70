/*
 * Decodes picture files on worker threads so that a later request can find the pixels ready.
 * prefetch() records an entry and queues the name, work() decodes it with the mutex released, and
 * take() hands the surface over or decodes in the calling thread. One mutex guards the entries,
 * queue, byte count and quit flag. Entries are never erased, so a file is queued at most once.
 */
#include "engine/render/decoder.h"

#include <SDL_image.h>

namespace engine {
namespace {

size_t bytesOf(const SDL_Surface* s) {
    // A failed decode counts as 0; a 1024x1024 RGBA picture counts 4 MiB, so 64 of them fill
    // kHeldBytes.
    return s ? static_cast<size_t>(s->pitch) * s->h : 0;
}

} // namespace

SDL_Surface* decodePicture(const std::string& file) {
    SDL_Surface* raw = file.empty() ? nullptr : IMG_Load(file.c_str());
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

PictureDecoder::PictureDecoder(int threads) : threadCount_(threads) {
    // The decoders' own set-up is not made for two threads at once: done here, before any starts.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_)
        t.join();
    for (auto& [file, e] : entries_)
        SDL_FreeSurface(e.surface);
}

void PictureDecoder::prefetch(const std::string& file) {
    {
        std::lock_guard lock(mutex_);
        if (quit_ || file.empty() || entries_.count(file)) return;
        entries_.emplace(file, Entry{});
        queue_.push_back(file);
        // Threads start one per newly queued file, up to threadCount_.
        if (static_cast<int>(threads_.size()) < threadCount_) threads_.emplace_back([this] { work(); });
    }
    cv_.notify_one();
}

SDL_Surface* PictureDecoder::take(const std::string& file) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(file);
    if (it != entries_.end() && it->second.state == State::Queued) {
        // Not started yet: decode it here rather than wait behind the others.
        it->second.state = State::Taken;
        // The name stays in queue_; work() drops it on seeing the state is no longer Queued.
        lock.unlock();
        return decodePicture(file);
    }
    if (it == entries_.end() || it->second.state == State::Taken) {
        lock.unlock();
        return decodePicture(file);
    }
    cv_.wait(lock, [&] { return it->second.state == State::Done; });
    SDL_Surface* s = it->second.surface;
    it->second = {State::Taken, nullptr};
    held_ -= bytesOf(s);
    // Lowering held_ may let a worker waiting on the byte limit go on.
    cv_.notify_all();
    return s;
}

void PictureDecoder::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [&] { return quit_ || (!queue_.empty() && held_ < kHeldBytes); });
        if (quit_) return;
        std::string file = std::move(queue_.front());
        queue_.pop_front();
        auto it = entries_.find(file);
        if (it == entries_.end() || it->second.state != State::Queued) continue;
        it->second.state = State::Decoding;
        lock.unlock();
        SDL_Surface* s = decodePicture(file);
        lock.lock();
        // The iterator outlives the unlocked decode: inserting into a std::map leaves existing
        // iterators valid.
        it->second.surface = s;
        it->second.state = State::Done;
        held_ += bytesOf(s);
        cv_.notify_all();
    }
}

} // namespace engine
