#pragma once
// An HTTP server on 127.0.0.1 at a free port, for tests whose requests must cross a real socket.
// Add routes through server() (include <httplib.h> where you do) before start(); start() returns once
// the server accepts connections. stop() is idempotent and the destructor calls it. Every request
// that reached the server is kept for the test to look at.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testing_support {

struct SeenRequest {
    std::string method, path, body;
    std::multimap<std::string, std::string> headers; // names as sent
    std::multimap<std::string, std::string> query;   // decoded query parameters
};

class LoopbackServer {
  public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return *server_; }
    // False when no port could be bound or the server did not come up within 5 s.
    bool start();
    void stop();
    bool running() const;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string& path = "") const;
    std::vector<SeenRequest> requests() const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
};

} // namespace testing_support
