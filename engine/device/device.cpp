/*
 * Checks links and hands them to the desktop's browser, reports the machine's data, and passes
 * system and orientation events to the runtime. An accepted link goes to the replacement opener if
 * one is set, else to the record when headless, else to a child process. Child ids are kept until
 * a per-frame hook, or the destructor, collects the finished ones.
 */
#include "engine/device/device.h"

#include <SDL.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/render/render.h"

extern char** environ;

namespace engine {
namespace {

constexpr size_t kMaxLinkBytes = 2048;

// The prefix must be given in lower case, since only the characters of s are lowered before
// comparing.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

} // namespace

std::optional<std::string> checkLink(const std::string& address) {
    std::string url = address;
    if (startsWithNoCase(url, "www.")) url = "http://" + url;
    size_t schemeEnd;
    if (startsWithNoCase(url, "http://"))
        schemeEnd = 7;
    else if (startsWithNoCase(url, "https://"))
        schemeEnd = 8;
    else
        return std::nullopt;
    if (url.size() > kMaxLinkBytes) return std::nullopt;
    // Reading bytes as unsigned keeps those from 0x80 up out of the control range, so they pass.
    // Backslash is refused because browsers may read it as a slash and see another host.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\') return std::nullopt;
    size_t hostEnd = url.find_first_of("/?#", schemeEnd);
    // With a 7-byte scheme and the next slash at index 11, this takes the 4 bytes from index 7. An
    // @ further on, in the path or query, is therefore allowed.
    std::string authority =
        url.substr(schemeEnd, hostEnd == std::string::npos ? std::string::npos : hostEnd - schemeEnd);
    if (authority.empty() || authority.find('@') != std::string::npos || authority[0] == ':')
        return std::nullopt;
    return url;
}

Device::Device(Runtime& rt) : rt_(rt) {
    rt_.addFrameHook(scope_, FrameStage::Device, [this] { reapChildren(); });
}

Device::~Device() {
    // Ends the frame hook first, so it cannot run on a device being destroyed. The last pass does
    // not wait: children still running are left to themselves.
    scope_.end();
    reapChildren();
}

DeviceInfo Device::info() const {
    DeviceInfo d;
    d.platformName = rt_.config().platform;
    d.environment = rt_.config().environment;
    struct utsname u;
    if (uname(&u) == 0) d.architecture = u.machine;
    // The drawable's size: content size times drawable pixels per content unit (1 without a window).
    ContentScale scale = contentScale(rt_);
    d.pixelWidth = int(std::lround(rt_.config().contentWidth * scale.pixelsX));
    d.pixelHeight = int(std::lround(rt_.config().contentHeight * scale.pixelsY));
    return d;
}

void Device::send(const char* name, const std::string& type) {
    Event e;
    e.name = name;
    e.type = type;
    e.time = rt_.now();
    rt_.dispatchEvent(e);
}

bool Device::openLink(const std::string& address) {
    auto url = checkLink(address);
    if (!url) {
        log("device: refused to open a link that is not a plain http or https address");
        return false;
    }
    if (opener_) return opener_(*url);
    if (rt_.config().headless) {
        opened_.push_back(*url);
        return true;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), url->data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself. Zero says only that the child started, not
    // that a page opened.
    if (rc != 0) {
        log("device: cannot start xdg-open to open " + redactUrl(*url));
        return false;
    }
    children_.push_back(pid);
    opened_.push_back(*url);
    return true;
}

void Device::reapChildren() {
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        pid_t r = waitpid(*it, &status, WNOHANG);
        // With WNOHANG, waitpid gives 0 while the child runs, so its id stays for the next frame.
        // ECHILD means there is no such child left to collect, so the id is dropped too.
        if (r == *it || (r < 0 && errno == ECHILD))
            it = children_.erase(it);
        else
            ++it;
    }
}

void Device::quit() {
    sendSystemEvent("applicationExit");
    rt_.requestQuit();
}

void Device::setKeepScreenAwake(bool on) {
    awake_ = on;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void Device::setMultitouch(bool on) {
    multitouch_ = on;
    // Fingers arrive as their own touches; they must not also pose as the mouse (touch id 0).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, on ? "0" : "1");
}

} // namespace engine
