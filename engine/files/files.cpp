/*
 * Turns a folder kind and a relative name into a path and reads, replaces or deletes the file
 * there. Reads go through pathFor and a check for a regular file; writes go through writablePath,
 * which settles the name, the folder and old leftovers, and then through writeFileAtomic. The byte
 * and JSON calls are thin layers over the text ones. A writer locks its temporary file, and
 * removeStaleTemporaries tests that lock before it deletes one, so both must agree on the lock and
 * on the name pattern.
 */
#include "engine/files/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as missing, or the folders built on it would start at the root of the
    // file system.
    return home && *home ? home : "/tmp";
}

} // namespace

// $VAR/<folder>, or ~/fallback/<folder> when the variable is unset or not absolute (as XDG says).
std::string xdgFolder(const char* var, const char* fallback, const std::string& folder) {
    const char* v = std::getenv(var);
    // With the variable unset or relative, HOME=/home/u, fallback ".cache" and folder "g" give
    // /home/u/.cache/g; with the variable set to /d the result is /d/g.
    std::string base = (v && v[0] == '/') ? std::string(v) : homeFolder() + "/" + fallback;
    return base + "/" + folder;
}

namespace {

std::string executableFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    // readlink adds no terminating zero, so the length has to come from its return value.
    std::string path(buf, size_t(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string stripTrailingSlash(std::string p) {
    // The size test keeps the root: "/" stays "/", while "/a//" becomes "/a".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// mkdir -p with mode 0700 for every folder it creates.
bool makeFolders(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    auto slash = path.rfind('/');
    // Parents come first, by recursion. With only /a present, "/a/b/c" goes up to /a, where stat
    // succeeds, then makes /a/b and last /a/b/c. The test slash > 0 ends the climb below the root,
    // where the parent's name would be empty.
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) return false;
    // Another process may create the folder between the stat and this call, so EEXIST is no
    // failure.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped; a call
// broken off by a signal is repeated. Empty input succeeds without a write.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= size_t(n);
    }
    return true;
}

} // namespace

bool isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // The cast matters where char is signed: the bytes of non-ASCII UTF-8 letters would be
    // negative there and be refused as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    size_t start = 0;
    // Compares whole parts, so "a/.." is refused but "a..b" passes. The <= lets the empty part
    // after a final slash take its turn: for "a/" the second round has start 2, equal to the size,
    // which substr still accepts.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool isPlainFileName(std::string_view name) {
    // The first test also refuses the empty name, for which front() would be undefined, so it must
    // stay first.
    return isSafeRelativeName(name) && name.find('/') == std::string_view::npos && name.front() != '.';
}

namespace {

// Shared by the writer and the recogniser. After a change here, leftovers that carry the old mark
// are no longer recognised.
constexpr std::string_view kTemporaryMark = ".tmp-";

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

bool isOwnTemporaryName(std::string_view name) {
    // mkstemp fills the last six characters with letters and digits.
    constexpr size_t kRandom = 6;
    // The shortest match has 13 characters: the dot, one of the base name, five of the mark and
    // six random ones. In ".a.tmp-AbC123" the tail is "AbC123" and the mark is looked for at 13 -
    // 6 - 5 = 2.
    if (name.size() < 1 + 1 + kTemporaryMark.size() + kRandom || name.front() != '.') return false;
    std::string_view tail = name.substr(name.size() - kRandom);
    for (char c : tail)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return name.substr(name.size() - kRandom - kTemporaryMark.size(), kTemporaryMark.size()) ==
           kTemporaryMark;
}

int removeStaleTemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* e = readdir(dir)) {
        if (!isOwnTemporaryName(e->d_name)) continue;
        std::string path = folder + "/" + e->d_name;
        // A name can match without being a plain file: O_NOFOLLOW makes a symbolic link fail to
        // open, and O_NONBLOCK keeps a named pipe from stalling the scan until a writer comes.
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        // A live writer holds the lock; a dead one's lock went with it.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            unlink(path.c_str()) == 0)
            ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
    auto slash = path.rfind('/');
    std::string folder = folderOf(path);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // In the target's own folder because rename cannot cross file systems. "/s/a.json" is written
    // as "/s/.a.json.tmp-" plus six characters that mkstemp puts in place of the X's, in this same
    // string.
    std::string tmp = folder + "/." + base + std::string(kTemporaryMark) + "XXXXXX";
    int fd = mkstemp(tmp.data()); // 0600
    if (fd < 0) return false;
    // Held until the file is closed; tells removeStaleTemporaries that this writer is alive.
    flock(fd, LOCK_EX | LOCK_NB);
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name on incomplete content.
    bool ok = writeAll(fd, bytes) && fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failed write; its own
    // failure counts too, as some file systems report a write error only here.
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        int why = errno; // for the caller's report, past the clean-up
        unlink(tmp.c_str());
        errno = why;
        return false;
    }
    // Make the rename itself durable; a failure here does not undo a write that is in place.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

Files::Files(Runtime& rt) : rt_(rt) {}

// Read from the configuration each time, so a folder option applied after start-up still counts.
std::string Files::folderPath(Folder folder) const {
    const auto& cfg = rt_.config();
    switch (folder) {
    case Folder::Documents:
        // An override is taken as it stands, without the program's folder name added. Stripping
        // the slash lets pathFor join with exactly one.
        return stripTrailingSlash(cfg.documentsDir.empty()
                                      ? xdgFolder("XDG_DATA_HOME", ".local/share", cfg.app.folder)
                                      : cfg.documentsDir);
    case Folder::Temporary:
        return stripTrailingSlash(cfg.temporaryDir.empty()
                                      ? xdgFolder("XDG_CACHE_HOME", ".cache", cfg.app.folder)
                                      : cfg.temporaryDir);
    case Folder::Resource:
        break;
    }
    return stripTrailingSlash(cfg.resourceDir.empty() ? executableFolder() + "/res" : cfg.resourceDir);
}

// Works on text alone: a returned path says nothing about whether the file or its folder exists.
std::optional<std::string> Files::pathFor(std::string_view name, Folder folder) const {
    if (!isSafeRelativeName(name)) return std::nullopt;
    return folderPath(folder) + "/" + std::string(name);
}

bool Files::ensureFolder(Folder folder) const {
    if (folder == Folder::Resource) return false;
    std::string path = folderPath(folder);
    if (makeFolders(path)) return true;
    reportUnwritable(path, errno);
    return false;
}

// Once per folder and run: a player whose save folder is unwritable learns it, and which folder it
// is, without a line at every save; the game plays on.
void Files::reportUnwritable(const std::string& folder, int error) const {
    rt_.logOnce("files-unwritable:" + folder, "files: cannot save in " + folder + ": " +
                                                  std::strerror(error) +
                                                  "; the game plays on without saving there");
}

std::optional<std::string> Files::writablePath(std::string_view name, Folder folder) const {
    if (folder == Folder::Resource) return std::nullopt;
    auto path = pathFor(name, folder);
    // The name is judged before the folder is made, so a refused name leaves nothing behind on
    // disk.
    if (!path || !ensureFolder(folder)) return std::nullopt;
    std::string dir = folderOf(*path);
    // insert tells whether the folder is new to the set, so the scan runs ahead of the first write
    // there and not at each save.
    if (cleanedFolders_.insert(dir).second) {
        int n = removeStaleTemporaries(dir);
        if (n > 0) log("files: removed " + std::to_string(n) + " unfinished write(s) left in " + dir);
    }
    return path;
}

bool Files::exists(std::string_view name, Folder folder) const {
    auto path = pathFor(name, folder);
    if (!path) return false;
    struct stat st;
    return stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path->c_str(), R_OK) == 0;
}

std::optional<std::string> Files::readText(std::string_view name, Folder folder) const {
    auto path = pathFor(name, folder);
    if (!path) return std::nullopt;
    struct stat st;
    // A folder can pass for an openable stream on some systems, so only regular files go on.
    if (stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    text.resize(size_t(st.st_size));
    in.read(text.data(), std::streamsize(text.size()));
    // The size came from an earlier stat. If the file shrank from 100 to 60 bytes since, the text
    // is cut to the 60 that arrived; if it grew, the extra bytes are not read. A short read does
    // not set bad(), and an empty file gives an empty text, not nullopt.
    text.resize(size_t(in.gcount()));
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(std::string_view name, Folder folder) const {
    auto text = readText(name, folder);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool Files::writeText(std::string_view name, std::string_view text, Folder folder) const {
    auto path = writablePath(name, folder);
    if (!path) return false;
    if (writeFileAtomic(*path, text)) return true;
    reportUnwritable(folderOf(*path), errno);
    return false;
}

bool Files::writeBytes(std::string_view name, const std::vector<std::uint8_t>& bytes, Folder folder) const {
    // The view carries its length, so zero bytes survive. An empty vector writes an empty file,
    // and its data pointer is then never read.
    return writeText(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     folder);
}

bool Files::remove(std::string_view name, Folder folder) const {
    if (folder == Folder::Resource) return false;
    auto path = pathFor(name, folder);
    return path && unlink(path->c_str()) == 0;
}

std::optional<nlohmann::json> Files::readJson(std::string_view name, Folder folder) const {
    auto text = readText(name, folder);
    if (!text) return std::nullopt;
    return decodeJson(*text);
}

bool Files::writeJson(std::string_view name, const nlohmann::json& value, Folder folder) const {
    return writeText(name, encodeJson(value), folder);
}

} // namespace engine
