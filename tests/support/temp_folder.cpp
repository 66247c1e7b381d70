/*
 * Gives each test its own folder and a runtime configuration pointing into it, and can make large
 * writes fail on purpose. The folder and the file size limit both undo their effect in their
 * destructors.
 */
#include "support/temp_folder.h"
#include <fstream>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace testing_support {

// mkdtemp replaces the X characters in place, so the pattern holds the real path afterwards.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tz-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// The filesystem calls report through ec instead of throwing, as an exception leaving a destructor
// would end the program.
TempFolder::~TempFolder() {
    std::error_code ec;
    // Tests may have made parts read-only; give the owner rights back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

engine::RuntimeConfig testConfig(const TempFolder& folder, const std::string& platform) {
    engine::RuntimeConfig cfg;
    cfg.headless = true;
    cfg.platform = platform;
    cfg.documentsDir = folder.file("documents");
    cfg.temporaryDir = folder.file("cache");
    cfg.resourceDir = folder.file("res");
    // A fixed seed makes random choices repeat from run to run.
    cfg.seed = 1234;
    return cfg;
}

// Call it before the game loads its saved data, or the file comes too late.
void markPlayedBefore(const TempFolder& folder) {
    std::filesystem::create_directories(folder.file("documents"));
    std::ofstream(folder.file("documents/data_game.sys")) << R"({"isFirstGame":false})";
}

// The signal is ignored before the limit drops, because its default action kills the process. Only
// the soft limit is lowered; the destructor restores the limit first and the handler last, so no
// write meets the limit with the old handler.
FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    oldLimit_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = oldLimit_; // the hard limit never moved, so the old soft one is allowed back
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}

} // namespace testing_support
