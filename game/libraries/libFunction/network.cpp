/*
 * Sends requests and downloads through the engine's network service and probes a host with a plain
 * socket. Both request forms meet in one sender that fills the options and wraps the listener, so
 * that a raw reply is classified before the game sees it. Downloads wrap their listener the same
 * way. One shared test decides whether a call blocks, and a blocking call hands back an empty
 * handle. The probe bypasses the service and works on its own socket.
 */
#include "libraries/libFunction/network.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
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
    // Forbidding wins over both the platform and the caller's wish to block.
    return (rt().config().platform == "WinPhone" || blocking) && !forbid;
}
} // namespace

NetworkEvent classifyReply(const engine::NetworkReply& reply) {
    NetworkEvent e;
    e.isError = reply.isError;
    e.status = reply.status;
    e.response = reply.response;
    e.url = reply.url;
    e.raw = reply;
    // Failure is tested first, so a failed request is a "network_error" whatever its status.
    // Success means exactly 200: a 201 with a body is a "server_error".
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
    // Seconds; 10 when the caller gives none.
    opt.timeoutSeconds = timeoutSeconds.value_or(10);
    opt.blocking = takesBlockingPath(blocking, forbidBlocking);
    // An exact match: "post" in small letters would go out without body or headers. The body is
    // passed on as given, so the caller must have form-encoded it already.
    if (method == "POST") {
        opt.body = body;
        if (opt.blocking) {
            // The blocking form also states the length in bytes: "a=1&b=2" gives "7".
            opt.headers = {{"content-type", "application/x-www-form-urlencoded"},
                           {"accept-language", "en-US"},
                           {"content-length", std::to_string(body.size())}};
        } else {
            opt.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                           {"Accept-Language", "en-US"}};
        }
    }
    // Holds its own copy of the listener, since the reply may come after this function has
    // returned. An empty listener is allowed and the reply is then dropped.
    auto relay = [listener](const engine::NetworkReply& r) {
        if (listener) listener(classifyReply(r));
    };
    // A null owner means the request is tied to no scope.
    auto handle = owner ? network().request(*owner, url, opt, relay) : network().request(url, opt, relay);
    // The listener of a blocking request has already run, so there is nothing left to cancel.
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
    // The options are read here and not changed. Method, timeout and target file are passed on;
    // unlike a request, a POST here sets no body or headers.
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
    // With neither an argument nor a setting the answer is false, and no socket is opened.
    if (host.empty()) return false;
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    // Only numeric addresses: a name lookup could block the frame.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    // A host given by name fails here and answers false; nothing has been allocated then, so there
    // is nothing to free.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    int fd = socket(found->ai_family, SOCK_STREAM, 0);
    if (fd >= 0) {
        // Must come before connect, which would otherwise wait for the host and hold up the frame.
        fcntl(fd, F_SETFL, O_NONBLOCK);
        // A connection still in progress returns -1 and counts as false, even if the host would
        // answer a moment later.
        ok = connect(fd, found->ai_addr, found->ai_addrlen) == 0;
        close(fd);
    }
    // Reached whether or not the socket opened, so the address list is released on both ways.
    freeaddrinfo(found);
    return ok;
}

} // namespace libFunction
