// The shared command line and job runner of the resource programs.
#include "tztool.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

namespace tztool {

// Turns a command line into Options, runs the selected jobs on several threads, and replaces
// output files only when their bytes differ. A tool's main hands the result of parseArgs to
// runJobs, which calls each job's run with those same Options, so jobs share them read-only. The
// exit code is 1 if a job or the stamp fails, otherwise 0. Arguments after "--" are kept unparsed
// in extra, where extraValue looks them up.
std::optional<Options> parseArgs(int argc, char** argv, std::string_view tool) {
    Options o;
    bool rest = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Advancing i consumes the value, so the loop does not read it as an option. For an option
        // in last place this gives null, its condition fails, and the chain ends in the usage
        // error.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (rest)
            o.extra.emplace_back(a);
        else if (a == "--")
            rest = true;
        else if (a == "--list")
            o.list = true;
        else if (a == "--out" && (v = value()))
            o.out = v;
        else if (a == "--stamp" && (v = value()))
            o.stamp = v;
        else if (a == "--only" && (v = value()))
            o.only = v;
        else if (a == "--jobs" && (v = value()))
            o.jobs = std::max(1, std::atoi(v));
        else {
            std::fprintf(stderr,
                         "%.*s: bad argument '%.*s'\n"
                         "usage: %.*s --out DIR [--stamp FILE] [--only TEXT] [--jobs N] [--list] [-- ...]\n",
                         int(tool.size()), tool.data(), int(a.size()), a.data(), int(tool.size()),
                         tool.data());
            return std::nullopt;
        }
    }
    if (o.out.empty() && !o.list) {
        std::fprintf(stderr, "%.*s: --out DIR is required\n", int(tool.size()), tool.data());
        return std::nullopt;
    }
    return o;
}

int runJobs(const Options& o, std::span<const Job> all, std::string_view tool) {
    std::vector<const Job*> jobs;
    for (const Job& j : all)
        if (o.only.empty() || j.name.find(o.only) != std::string::npos) jobs.push_back(&j);
    if (o.list) {
        for (const Job* j : jobs)
            std::printf("%s\n", j->name.c_str());
        return 0;
    }
    std::error_code ec;
    if (!o.stamp.empty()) std::filesystem::remove(o.stamp, ec); // a failed run must leave no stamp
    // Each next++ hands out a different index, so no job runs twice, and a slow job holds up only
    // its own thread.
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            if (!jobs[i]->run(o)) {
                std::fprintf(stderr, "%.*s: %s failed\n", int(tool.size()), tool.data(),
                             jobs[i]->name.c_str());
                ++failures;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    int n = o.jobs > 0 ? o.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    n = std::min<int>(n, int(jobs.size()));
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works too: n = 4 starts three threads. With
    // no jobs n is 0, none start, and worker() returns at once.
    for (int t = 1; t < n; ++t)
        threads.emplace_back(worker);
    worker();
    for (auto& t : threads)
        t.join();
    if (failures > 0) return 1;
    // A run narrowed by --only writes no stamp, since it has not made every output.
    if (!o.stamp.empty() && o.only.empty() && !writeFile(o.stamp, std::string_view("ok\n"))) return 1;
    return 0;
}

bool writeFile(const std::filesystem::path& path, std::span<const uint8_t> data) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The four-iterator form also compares lengths, so a longer or shorter old file counts
            // as changed.
            if (std::equal(old.begin(), old.end(), data.begin(), data.end())) return true;
        }
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays within one folder.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        // Closing flushes the buffer, so a late write error shows in the check below.
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", tmp.c_str());
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "cannot rename %s: %s\n", tmp.c_str(), ec.message().c_str());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::string extraValue(const Options& options, std::string_view key) {
    for (size_t i = 0; i + 1 < options.extra.size(); ++i)
        if (options.extra[i] == key) return options.extra[i + 1];
    return {};
}

bool writeFile(const std::filesystem::path& path, std::string_view text) {
    return writeFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace tztool
