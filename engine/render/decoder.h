#pragma once
// Pictures decoded ahead of the frame that draws them, on threads of their own. A picture whose size
// the game asks for is about to be shown, and a large one takes longer to decode than a frame
// lasts: decoded meanwhile, it is ready when the frame needs it (the first frame's splash while the
// window is still being made, the pictures of a level while it is built).
#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// The file's pixels in SDL_PIXELFORMAT_RGBA32, or null when it cannot be read.
SDL_Surface* decodePicture(const std::string& file);

class PictureDecoder {
  public:
    // Decoded pixels not yet taken are kept up to this many bytes; beyond it prefetching waits its turn.
    static constexpr size_t kHeldBytes = 256u << 20;

    explicit PictureDecoder(int threads = 2);
    // Stops the threads; what was decoded and never taken is freed.
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Starts decoding the file unless it was asked for before. Safe from any thread.
    void prefetch(const std::string& file);
    // The file's pixels, now: waits for a decode under way, or decodes here. The caller owns them.
    SDL_Surface* take(const std::string& file);

  private:
    enum class State { Queued, Decoding, Done, Taken };
    struct Entry {
        State state = State::Queued;
        SDL_Surface* surface = nullptr;
    };
    void work();

    const int threadCount_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::string, Entry> entries_;
    std::deque<std::string> queue_;
    std::vector<std::thread> threads_;
    size_t held_ = 0;
    bool quit_ = false;
};

} // namespace engine
