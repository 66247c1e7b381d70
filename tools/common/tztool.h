#pragma once
// tztool: what every resource program shares: its command line, running its jobs on all cores, and
// writing files so that an unchanged result leaves the file (and its time stamp) alone.
//
// Command line of every tool:
//     <tool> --out DIR [--stamp FILE] [--only TEXT] [--jobs N] [--list]
//   --out    the resource folder to write into (created when missing)
//   --stamp  a file written once every job has succeeded; the build uses it as the tool's output, so
//            a failed run leaves no stamp and runs again next time
//   --only   run only the jobs whose name contains TEXT (quick looks while drawing)
//   --jobs   how many threads (default: every core)
//   --list   print the job names and stop
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tztool {

struct Options {
    std::filesystem::path out;
    std::filesystem::path stamp;
    std::string only;
    int jobs = 0;
    bool list = false;
    std::vector<std::string> extra; // arguments a tool reads itself (after "--")
};

// Parses the common options; prints the usage and returns nothing on a bad command line.
std::optional<Options> parseArgs(int argc, char** argv, std::string_view tool);

// One unit of work: usually one output file. `run` prints its own error and returns false on failure.
struct Job {
    std::string name;
    std::function<bool(const Options&)> run;
};

// The value after `key` among the tool's own arguments ("--src DIR"); empty when absent.
std::string extraValue(const Options& options, std::string_view key);

// Runs the selected jobs in parallel; on success writes the stamp. Returns the process exit code.
int runJobs(const Options& options, std::span<const Job> jobs, std::string_view tool);

// Writes `data` to `path` (folders created), through a temporary file renamed over the old one, and
// only when the content differs. Prints the error and returns false on failure.
bool writeFile(const std::filesystem::path& path, std::span<const uint8_t> data);
bool writeFile(const std::filesystem::path& path, std::string_view text);

} // namespace tztool
