/*
 * Gives a fuzz process one temporary folder and builds runtime configurations whose documents and
 * cache lie inside it. The folder is made by the first call that needs its path and removed at
 * normal exit. Nothing here empties it between inputs, so a target that needs a fresh start must
 * clear what it uses.
 */
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"

namespace fuzz {
namespace fs = std::filesystem;

namespace {
struct Scratch {
    std::string path;
    pid_t owner = getpid(); // a forked child (a death test) leaves the folder to its parent
    Scratch() {
        std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
        std::string pattern = base + "/tz-fuzz-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer, and
        // pattern then holds the real path.
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of a
        // destructor.
        if (getpid() == owner) fs::remove_all(path, ec);
    }
};
} // namespace

const std::string& scratch() {
    static Scratch s;
    return s.path;
}

std::string writeScratch(const std::string& name, std::string_view bytes) {
    std::string path = scratch() + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // The stream closes as the function returns, so the caller can read the file at once.
    return path;
}

engine::RuntimeConfig runtimeConfig(bool shippedResources) {
    engine::RuntimeConfig cfg;
    cfg.headless = true;
    cfg.documentsDir = scratch() + "/documents";
    cfg.temporaryDir = scratch() + "/cache";
    cfg.resourceDir = shippedResources ? std::string(TZ_FUZZ_RES_DIR) : scratch() + "/res";
    cfg.seed = 1;
    return cfg;
}

engine::RuntimeConfig gameRuntimeConfig(bool shippedResources) {
    return gameConfig(runtimeConfig(shippedResources));
}

void quietLog() {
    engine::setLogSink([](const std::string&) {});
}

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

} // namespace fuzz
