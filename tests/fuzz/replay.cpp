// Runs a fuzz target over files instead of the fuzzer's inputs: the seed corpus and the kept
// regressions, in CTest. Arguments are files, folders (every file below them) or a folder followed by
// one pattern with a "*" ("res/data/physics_shape_map*.json"). Files whose name starts with
// "DISABLED_" wait for a fix that has not landed and are listed, not run. A pattern that matches
// nothing fails the run, so a moved seed folder cannot pass unnoticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

bool matches(const std::string& name, const std::string& pattern) {
    auto star = pattern.find('*');
    if (star == std::string::npos) return name == pattern;
    std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    return name.size() >= head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<fs::path> expand(const std::string& arg) {
    std::vector<fs::path> out;
    fs::path p(arg);
    if (fs::is_regular_file(p)) return {p};
    if (fs::is_directory(p)) {
        for (const auto& e : fs::recursive_directory_iterator(p))
            if (e.is_regular_file()) out.push_back(e.path());
    } else if (arg.find('*') != std::string::npos && fs::is_directory(p.parent_path())) {
        for (const auto& e : fs::directory_iterator(p.parent_path()))
            if (e.is_regular_file() && matches(e.path().filename().string(), p.filename().string()))
                out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int ran = 0, waiting = 0;
    for (int i = 1; i < argc; ++i) {
        auto files = expand(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "replay: nothing found at %s\n", argv[i]);
            return 1;
        }
        for (const auto& f : files) {
            if (f.filename().string().rfind("DISABLED_", 0) == 0) {
                std::printf("waiting (not run): %s\n", f.c_str());
                ++waiting;
                continue;
            }
            std::ifstream in(f, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++ran;
        }
    }
    std::printf("replayed %d inputs (%d waiting)\n", ran, waiting);
    return 0;
}
