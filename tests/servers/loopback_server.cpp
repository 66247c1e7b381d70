#include "servers/loopback_server.h"

#include <chrono>

#include <httplib.h>

namespace testing_support {

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    // Short keep-alive so stop() does not wait long for idle client connections.
    server_->set_keep_alive_timeout(1);
    server_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
        SeenRequest r{req.method, req.path, req.body, {}, {}};
        for (const auto& [k, v] : req.headers)
            r.headers.emplace(k, v);
        for (const auto& [k, v] : req.params)
            r.query.emplace(k, v);
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(r));
    });
}

LoopbackServer::~LoopbackServer() {
    stop();
}

bool LoopbackServer::start() {
    if (thread_.joinable()) return running();
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void LoopbackServer::stop() {
    if (!thread_.joinable()) return;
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
    return seen_;
}

} // namespace testing_support
