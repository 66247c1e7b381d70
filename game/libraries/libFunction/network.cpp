#include "libraries/libFunction/network.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"

namespace libFunction {
namespace {
engine::Network& network() {
    return rt().service<engine::Network>();
}

bool takesBlockingPath(bool blocking, bool forbid) {
    return (rt().config().platform == "WinPhone" || blocking) && !forbid;
}

// Where the probe knocks when neither its caller nor the settings name a host: a public web host
// that is always up.
constexpr const char* kDefaultProbeHost = "example.com";
constexpr int kProbeWaitMs = 300;
} // namespace

NetworkEvent classifyReply(const engine::NetworkReply& reply) {
    NetworkEvent e;
    e.isError = reply.isError;
    e.status = reply.status;
    e.response = reply.response;
    e.url = reply.url;
    e.raw = reply;
    if (reply.isError)
        e.error = "network_error";
    else if (reply.status != 200 || !reply.response)
        e.error = "server_error";
    return e;
}

namespace {
engine::RequestHandle sendRequest(engine::Scope* owner, const std::string& url, const std::string& method,
                                  NetworkListener listener, const std::string& body,
                                  std::optional<double> timeoutSeconds, bool blocking, bool forbidBlocking) {
    engine::RequestOptions opt;
    opt.method = method;
    opt.timeoutSeconds = timeoutSeconds.value_or(10);
    opt.blocking = takesBlockingPath(blocking, forbidBlocking);
    if (method == "POST") {
        opt.body = body;
        if (opt.blocking) {
            opt.headers = {{"content-type", "application/x-www-form-urlencoded"},
                           {"accept-language", "en-US"},
                           {"content-length", std::to_string(body.size())}};
        } else {
            opt.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                           {"Accept-Language", "en-US"}};
        }
    }
    auto relay = [listener](const engine::NetworkReply& r) {
        if (listener) listener(classifyReply(r));
    };
    auto handle = owner ? network().request(*owner, url, opt, relay) : network().request(url, opt, relay);
    return opt.blocking ? engine::RequestHandle{} : handle;
}
} // namespace

engine::RequestHandle networkRequest(const std::string& url, const std::string& method,
                                     NetworkListener listener, const std::string& body,
                                     std::optional<double> timeoutSeconds, bool blocking,
                                     bool forbidBlocking) {
    return sendRequest(nullptr, url, method, std::move(listener), body, timeoutSeconds, blocking,
                       forbidBlocking);
}

engine::RequestHandle networkRequest(engine::Scope& owner, const std::string& url, const std::string& method,
                                     NetworkListener listener, const std::string& body,
                                     std::optional<double> timeoutSeconds, bool blocking,
                                     bool forbidBlocking) {
    return sendRequest(&owner, url, method, std::move(listener), body, timeoutSeconds, blocking,
                       forbidBlocking);
}

engine::RequestHandle networkCancel(const engine::RequestHandle& handle) {
    if (rt().config().platform != "WinPhone") network().cancel(handle);
    return {};
}

engine::RequestHandle networkDownload(const std::string& url, const std::string& method,
                                      NetworkListener listener, DownloadRequest& options,
                                      const std::string& fileName, engine::Folder folder, bool blocking,
                                      bool forbidBlocking) {
    engine::DownloadOptions opt;
    opt.method = method;
    opt.timeoutSeconds = options.timeout;
    opt.fileName = fileName;
    opt.folder = folder;
    opt.blocking = takesBlockingPath(blocking, forbidBlocking);
    auto handle = network().download(url, opt, [listener](const engine::NetworkReply& r) {
        if (listener) listener(classifyReply(r));
    });
    return opt.blocking ? engine::RequestHandle{} : handle;
}

bool isNetworkConnection(const std::string& hostIn, int port) {
    std::string host = hostIn.empty() ? rt().service<engine::Settings>().get(setting::ProbeHost) : hostIn;
    if (host.empty()) host = kDefaultProbeHost;
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (port < 1 || port > 65535 ||
        getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool ok = false;
    int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        // A connection is never made "at once", not even on loopback: the answer gets a short moment.
        ok = connect(fd, found->ai_addr, found->ai_addrlen) == 0;
        if (!ok && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t len = sizeof error;
            ok = poll(&p, 1, kProbeWaitMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 &&
                 error == 0;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

} // namespace libFunction
