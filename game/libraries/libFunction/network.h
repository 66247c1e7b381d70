#pragma once
// libFunction's network operations: every request reports its result as one network reply event.
#include <functional>
#include <optional>
#include <string>

#include "engine/network/network.h"

namespace libFunction {

// What a request's listener receives. error is "network_error" when the request failed, nothing
// when the status is 200 and a body came (an empty body counts), "server_error" otherwise.
struct NetworkEvent {
    bool isError = false;
    int status = -1;
    std::optional<std::string> response;
    std::string url;
    std::optional<std::string> error;
    engine::NetworkReply raw; // the platform's own reply: headers, request id, phase
};
using NetworkListener = std::function<void(const NetworkEvent&)>;

NetworkEvent classifyReply(const engine::NetworkReply& reply);

// GET or POST; a POST sends the body form-encoded with its headers, any other method neither. The
// blocking path (platform "WinPhone" or asked for, unless forbidden) calls the listener before it
// returns and gives back no handle.
engine::RequestHandle networkRequest(const std::string& url, const std::string& method,
                                     NetworkListener listener, const std::string& body = "",
                                     std::optional<double> timeoutSeconds = std::nullopt,
                                     bool blocking = false, bool forbidBlocking = false);
// The same, owned by owner (a scene, an object): cancelled when owner ends, the listener never
// running after that.
engine::RequestHandle networkRequest(engine::Scope& owner, const std::string& url, const std::string& method,
                                     NetworkListener listener, const std::string& body = "",
                                     std::optional<double> timeoutSeconds = std::nullopt,
                                     bool blocking = false, bool forbidBlocking = false);
// Cancels a request (nothing on "WinPhone"); gives back an empty handle.
engine::RequestHandle networkCancel(const engine::RequestHandle& handle);

struct DownloadRequest {
    double timeout = 10;
};
engine::RequestHandle networkDownload(const std::string& url, const std::string& method,
                                      NetworkListener listener, DownloadRequest& options,
                                      const std::string& fileName,
                                      engine::Folder folder = engine::Folder::Documents,
                                      bool blocking = false, bool forbidBlocking = false);

// One immediate TCP connection attempt; true only when it succeeded at once. The host defaults to
// the probe-host setting.
bool isNetworkConnection(const std::string& host = "", int port = 80);

} // namespace libFunction
