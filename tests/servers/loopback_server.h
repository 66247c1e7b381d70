#pragma once
// An HTTP server on 127.0.0.1 at a free port, for tests whose requests must cross a real socket.
// Add routes through server() (include <httplib.h> where you do) before start(); start() returns once
// the server accepts connections. stop() is idempotent and the destructor calls it. Every request
// that reached the server is kept for the test to look at.
//
// In a hostile mode the server answers every request, whatever its path and method, with one kind
// of bad answer, so a test can drive each request of the game through each of them.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
} // namespace httplib

namespace testing_support {

struct SeenRequest {
    std::string method, path, body;
    std::multimap<std::string, std::string> headers; // names as sent
    std::multimap<std::string, std::string> query;   // decoded query parameters
};

enum class Hostile {
    None,              // the routes answer as added
    ServerError,       // 500 with a short page
    NotJson,           // 200 with an HTML page
    TruncatedJson,     // 200 with a JSON record cut off in the middle
    HugeBody,          // 200 with 20 MB of text
    DeepNesting,       // 200 with lists nested 100 000 deep
    Drip,              // 200 whose body comes one byte a second
    RedirectElsewhere, // 302 to the address given to setHostile (another host)
    WrongContentType,  // 200 announced as JSON whose body is a picture's bytes
};
const char* hostileName(Hostile answer);

class LoopbackServer {
  public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return *server_; }
    // False when no port could be bound or the server did not come up within 5 s. Port 0 takes a free
    // one.
    bool start(int port = 0);
    void stop();
    bool running() const;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string& path = "") const;
    std::vector<SeenRequest> requests() const;

    // Answers every request as `answer` says (call it before start()); elsewhere is where a redirect
    // points.
    void setHostile(Hostile answer, std::string elsewhere = "");

  private:
    void keep(const httplib::Request& req);
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
    std::atomic<Hostile> hostile_{Hostile::None};
    std::string elsewhere_;
    std::atomic<bool> stopping_{false}; // ends a drip at once when the server stops
};

} // namespace testing_support
