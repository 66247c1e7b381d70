/*
 * Runs an httplib server on its own thread and records the requests it gets, so a test can check
 * what was really asked over the socket. Two httplib hooks share the work: the pre-routing one
 * gives the bad answer in a hostile mode and ends the request there, the post-routing one records
 * requests that went to the routes. start() binds first and listens afterwards, and stop() ends
 * both the listener and a running drip before joining. Server threads and the test share the
 * recorded list under a mutex, and the mode and the stop flag as atomics.
 */
#include "servers/loopback_server.h"

#include <chrono>
#include <thread>

#include <httplib.h>

namespace testing_support {

namespace {

// Every key the game's replies are read for, each holding the same value.
std::string everyKey(const std::string& value) {
    // The value is pasted in as it stands, so it must already be JSON text, quotes included. The
    // opening brace makes the size 1, so the first key gets no comma and each later one does.
    std::string out = "{";
    for (const char* key :
         {"country", "jAdsNetwork", "jAdmob", "jChartboost", "jRevmod", "jrdads", "jpro", "other"})
        out += std::string(out.size() > 1 ? "," : "") + "\"" + key + "\":" + value;
    return out + "}";
}

// Fills the reply and returns at once; only the drip goes on afterwards, through its provider,
// which is why the stop flag comes by reference.
void answerHostile(Hostile answer, const std::string& elsewhere, const std::atomic<bool>& stopping,
                   httplib::Response& res) {
    switch (answer) {
    case Hostile::None:
        return;
    case Hostile::ServerError:
        res.status = 500;
        res.set_content("<h1>Internal Server Error</h1>", "text/html");
        return;
    case Hostile::NotJson:
        res.set_content("<html><body>Under maintenance</body></html>", "text/html");
        return;
    case Hostile::TruncatedJson:
        // Three whole members, then the text ends inside the fourth key.
        res.set_content(R"({"country":"France","jAdsNetwork":"2","jAdmob":"1","jrd)", "application/json");
        return;
    case Hostile::HugeBody:
        res.set_content(std::string(20 * 1024 * 1024, '7'), "application/json");
        return;
    case Hostile::DeepNesting: {
        constexpr int kDepth = 100000;
        // The brackets balance, 200 000 bytes in all, so depth is the one thing wrong with the
        // reply.
        res.set_content(std::string(kDepth, '[') + std::string(kDepth, ']'), "application/json");
        return;
    }
    case Hostile::Drip: {
        // A whole reply announced, then one byte a second: the transfer stays unfinished for minutes.
        std::string body = everyKey("\"France\"");
        // The body is copied into the provider because httplib calls it after this function has
        // returned. It has 154 bytes, so the full reply takes over two and a half minutes.
        res.set_content_provider(body.size(), "application/json",
                                 [body, &stopping](size_t offset, size_t, httplib::DataSink& sink) {
                                     // One second in 100 naps of 10 ms, so a stop is noticed
                                     // within about one nap.
                                     for (int tick = 0; tick < 100 && !stopping; ++tick)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     // Returning false makes httplib give up the transfer.
                                     if (stopping) return false;
                                     sink.write(body.data() + offset, 1);
                                     return true;
                                 });
        return;
    }
    case Hostile::RedirectElsewhere:
        res.set_redirect(elsewhere, 302);
        return;
    case Hostile::WrongContentType: {
        // The bytes contain zeros, so the length comes from sizeof, less the terminator, not from
        // a string search.
        static const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10\0\0\0\x10\0\x08\x06\0\0\0";
        res.set_content(std::string(png, sizeof png - 1) + std::string(512, '\0'), "application/json");
        return;
    }
    }
}

} // namespace

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    // Short keep-alive so stop() does not wait long for idle client connections.
    server_->set_keep_alive_timeout(1);
    // Kept before the reply is written (a logger runs after it): the client may read the reply and
    // ask what was seen at once.
    server_->set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        // In a hostile mode the pre-routing hook has already kept the request; without this check
        // it would be listed twice.
        if (hostile_ == Hostile::None) keep(req);
    });
    // A hostile answer is given before routing, and the request kept as it arrives: a reply that
    // never ends was still asked for. (Its body, which routing would read, is not kept.)
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (hostile_ == Hostile::None) return httplib::Server::HandlerResponse::Unhandled;
        keep(req);
        answerHostile(hostile_, elsewhere_, stopping_, res);
        return httplib::Server::HandlerResponse::Handled;
    });
}

void LoopbackServer::keep(const httplib::Request& req) {
    SeenRequest r{req.method, req.path, req.body, {}, {}};
    for (const auto& [k, v] : req.headers)
        r.headers.emplace(k, v);
    for (const auto& [k, v] : req.params)
        r.query.emplace(k, v);
    // The record is built before locking, so server threads hold the mutex just for the append.
    std::lock_guard lock(mutex_);
    seen_.push_back(std::move(r));
}

LoopbackServer::~LoopbackServer() {
    stop();
}

const char* hostileName(Hostile answer) {
    switch (answer) {
    case Hostile::None:
        return "None";
    case Hostile::ServerError:
        return "ServerError";
    case Hostile::NotJson:
        return "NotJson";
    case Hostile::TruncatedJson:
        return "TruncatedJson";
    case Hostile::HugeBody:
        return "HugeBody";
    case Hostile::DeepNesting:
        return "DeepNesting";
    case Hostile::Drip:
        return "Drip";
    case Hostile::RedirectElsewhere:
        return "RedirectElsewhere";
    case Hostile::WrongContentType:
        return "WrongContentType";
    }
    // Reached only by a value outside the enum, as each enumerator has its case.
    return "?";
}

// The address is a plain string that server threads read without a lock, so it has to be set
// before they run.
void LoopbackServer::setHostile(Hostile answer, std::string elsewhere) {
    hostile_ = answer;
    elsewhere_ = std::move(elsewhere);
}

bool LoopbackServer::start(int port) {
    if (thread_.joinable()) return running();
    // A given port is bound or fails with -1; otherwise the system picks a free one and port_
    // learns which.
    port_ = port > 0 ? (server_->bind_to_port("127.0.0.1", port) ? port : -1)
                     : server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The new thread needs a moment to begin listening, so its state is polled every millisecond
    // until the deadline.
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void LoopbackServer::stop() {
    // Not joinable before start() or after an earlier stop(), which makes repeated calls harmless.
    if (!thread_.joinable()) return;
    // Set before the join: the listener waits for its workers, and a dripping one would otherwise
    // hold it up for minutes.
    stopping_ = true;
    server_->stop();
    thread_.join();
}

bool LoopbackServer::running() const {
    return server_->is_running();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<SeenRequest> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller can walk it while more requests arrive.
    return seen_;
}

} // namespace testing_support
