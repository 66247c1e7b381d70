#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end of
// the test. testConfig() gives a headless runtime configuration whose documents and temporary
// folders live inside it, so tests never touch the real data folders or each other.
#include <string>

#include "engine/runtime/runtime.h"

namespace testing_support {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

engine::RuntimeConfig testConfig(const TempFolder& folder, const std::string& platform = "Linux");

// Saves the game file of a player who has played before, so the start leads straight to the menu
// without the story opening.
void markPlayedBefore(const TempFolder& folder);

// While one lives, no file this process writes can grow past `bytes`: a write beyond the limit fails
// (EFBIG) instead of killing the process. Unlike permissions, the limit binds root too, so a test of
// a failed write fails the write whoever runs it.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    unsigned long oldLimit_;
    void (*oldHandler_)(int);
};

} // namespace testing_support
