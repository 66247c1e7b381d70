/*
 * Turns requests and downloads into transfer jobs, hands them to a transport and turns the results
 * into replies for listeners. Both kinds meet in submit(), which numbers the job, refuses bad
 * ones, and either performs it at once or files it in pending_. Each frame pump() matches results
 * to those entries by id and passes them to finish(). The entry is what entitles a background
 * listener to its call: cancelling erases it, and a result that finds no entry is dropped.
 */
#include "engine/network/network.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/network/curl/curl_transport.h"

namespace engine {

bool isHttpUrl(const std::string& url) {
    size_t hostStart;
    if (url.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (url.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    // Unsigned, so that bytes above 0x7f pass; as signed chars they would be negative and fall
    // under the first test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority =
        url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    auto at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

std::string redactUrl(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    bool hadQuery = out.size() != url.size();
    auto scheme = out.find("://");
    if (scheme != std::string::npos) {
        size_t start = scheme + 3;
        size_t end = out.find('/', start);
        // Searched only up to the first slash, so an '@' in the path is not taken for the end of a
        // user part.
        auto at = out.substr(start, end == std::string::npos ? std::string::npos : end - start).rfind('@');
        if (at != std::string::npos) out.erase(start, at + 1);
    }
    return hadQuery ? out + "?..." : out;
}

bool probeConnection(const std::string& host, int port) {
    if (host.empty() || port <= 0 || port > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return false;
    bool ok = false;
    // On a non-blocking socket connect() returns at once, with -1 while the handshake is still
    // under way; close() then drops the attempt. Only the first address found is tried.
    int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (fd >= 0) {
        ok = connect(fd, found->ai_addr, found->ai_addrlen) == 0;
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

Network::Network(Runtime& rt) : rt_(rt), transport_(std::make_unique<CurlTransport>(rt.config().app.name)) {
    rt_.addFrameHook(scope_, FrameStage::Network, [this] { pump(); });
}

Network::~Network() {
    // Ended before the requests are dropped, since the frame hook registered under this scope
    // calls pump() on this object.
    scope_.end();
    for (auto& [id, p] : pending_) {
        transport_->cancel(id);
        if (!p.partPath.empty()) unlink(p.partPath.c_str());
    }
}

void Network::setTransport(std::unique_ptr<Transport> transport) {
    for (auto& [id, p] : pending_) {
        transport_->cancel(id);
        p.state->state = RequestHandle::State::Cancelled;
        if (!p.partPath.empty()) unlink(p.partPath.c_str());
    }
    pending_.clear();
    // Their entries went with pending_. nextId_ runs on, so an old id never matches a request made
    // on the new transport.
    refused_.clear();
    transport_ = std::move(transport);
}

namespace {
TransferJob jobFor(const std::string& url, const std::string& method, const HttpHeaders& headers,
                   double timeoutSeconds) {
    TransferJob job;
    job.url = url;
    job.method = method.empty() ? "GET" : method;
    job.headers = headers;
    // Seconds become milliseconds: 2.5 gives 2500, while 0 or a negative value gives 10000.
    job.timeoutMs = (timeoutSeconds > 0 ? timeoutSeconds : Network::kDefaultTimeoutSeconds) * 1000;
    job.maxBytes = Network::kMaxReplyBytes;
    return job;
}
} // namespace

RequestHandle Network::request(const std::string& url, const RequestOptions& options,
                               ReplyListener listener) {
    TransferJob job = jobFor(url, options.method, options.headers, options.timeoutSeconds);
    job.body = options.body;
    Pending p;
    p.listener = std::move(listener);
    return submit(std::move(job), std::move(p), options.blocking);
}

RequestHandle Network::download(const std::string& url, const DownloadOptions& options,
                                ReplyListener listener) {
    TransferJob job = jobFor(url, options.method, options.headers, options.timeoutSeconds);
    Pending p;
    p.listener = std::move(listener);
    // Being set is what marks the entry as a download for submit() and finish(), even when no path
    // follows.
    p.download = options;
    auto& files = rt_.service<Files>();
    // When a condition fails sinkPath stays empty, which submit() turns into a refusal, so the
    // listener still hears of it.
    if (isPlainFileName(options.fileName) && options.folder != Folder::Resource &&
        files.ensureFolder(options.folder)) {
        p.finalPath = *files.pathFor(options.fileName, options.folder);
        p.partPath = p.finalPath + ".part";
        job.sinkPath = p.partPath;
    }
    return submit(std::move(job), std::move(p), options.blocking);
}

RequestHandle Network::request(Scope& owner, const std::string& url, const RequestOptions& options,
                               ReplyListener listener) {
    return owned(owner, request(url, options, owner.wrap(std::move(listener))));
}

RequestHandle Network::download(Scope& owner, const std::string& url, const DownloadOptions& options,
                                ReplyListener listener) {
    return owned(owner, download(url, options, owner.wrap(std::move(listener))));
}

RequestHandle Network::owned(Scope& owner, RequestHandle handle) {
    if (!handle.pending()) return handle; // a blocking request is over already
    // The owner may outlive this service: the undo asks first whether it still stands.
    owner.own(handle.state_, [this, alive = scope_.token(), id = handle.id()] {
        if (!alive.expired()) cancelId(id);
    });
    return handle;
}

RequestHandle Network::submit(TransferJob job, Pending p, bool blocking) {
    job.id = nextId_++;
    p.url = job.url;
    p.method = job.method;
    p.state =
        std::make_shared<RequestHandle::Shared>(RequestHandle::Shared{job.id, RequestHandle::State::Pending});
    RequestHandle handle;
    handle.state_ = p.state;

    std::string refusal;
    // An empty server setting joined to a path such as "/scores" leaves an address that starts
    // with a slash, hence the hint.
    if (!isHttpUrl(job.url))
        refusal = job.url.empty() || job.url[0] == '/' ? "no server address (is the server setting empty?)"
                                                       : "not an http or https address";
    else if (p.download && job.sinkPath.empty())
        refusal = "download needs a plain file name in a writable folder";

    // A blocking job never enters pending_: finish() runs here, so the returned handle is already
    // Done.
    if (blocking) {
        TransferResult r;
        if (refusal.empty()) {
            r = transport_->perform(job);
        } else {
            r.error = refusal;
        }
        r.id = job.id;
        finish(p, r);
        return handle;
    }
    // Queued, not reported here, so the caller holds the handle before its listener runs.
    if (!refusal.empty()) {
        TransferResult r;
        r.id = job.id;
        r.error = refusal;
        refused_.push_back(std::move(r));
    } else {
        transport_->start(job);
    }
    pending_.emplace_back(job.id, std::move(p));
    return handle;
}

void Network::cancel(const RequestHandle& handle) {
    if (handle.pending()) cancelId(handle.id());
}

void Network::cancelId(long id) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const auto& e) { return e.first == id; });
    if (it == pending_.end()) return;
    // Refused requests have entries as well, so a transport must put up with an id it was never
    // given.
    transport_->cancel(id);
    if (!it->second.partPath.empty()) unlink(it->second.partPath.c_str());
    it->second.state->state = RequestHandle::State::Cancelled;
    pending_.erase(it);
}

void Network::pump() {
    // Taken out first: a request refused from within a listener below lands in the emptied list
    // and waits for the next pump.
    std::vector<TransferResult> done = std::move(refused_);
    refused_.clear();
    auto polled = transport_->poll();
    done.insert(done.end(), std::make_move_iterator(polled.begin()), std::make_move_iterator(polled.end()));
    for (auto& r : done) {
        // A listener earlier in this loop may have cancelled this one.
        auto it =
            std::find_if(pending_.begin(), pending_.end(), [&](const auto& e) { return e.first == r.id; });
        if (it == pending_.end()) continue;
        // Moved out and erased before the listener runs, because a listener that makes a new
        // request grows pending_ and would invalidate the iterator.
        Pending p = std::move(it->second);
        pending_.erase(it);
        finish(p, r);
    }
}

void Network::finish(Pending& p, const TransferResult& r) {
    NetworkReply reply;
    reply.url = p.url;
    reply.requestId = r.id;
    // Any HTTP status counts as a reply: a 404 arrives with isError false and status 404.
    if (r.ok) {
        reply.status = r.status;
        reply.responseHeaders = r.headers;
        if (r.hasBody && !p.download) reply.response = r.body;
    } else {
        reply.isError = true;
        reply.errorMessage = r.error;
        log("network: " + p.method + " " + redactUrl(p.url) + " failed: " + r.error);
    }
    if (p.download) {
        // A download answered with 404 is no error either, but its part file is removed and
        // filePath stays empty.
        bool keep = r.ok && r.status >= 200 && r.status < 300 && !p.partPath.empty();
        // rename() replaces an existing file in one step. If it fails, keep turns false and the
        // part file is removed below.
        if (keep && std::rename(p.partPath.c_str(), p.finalPath.c_str()) != 0) {
            keep = false;
            reply.isError = true;
            reply.status = -1;
            reply.errorMessage = "cannot move the download into place";
            log("network: download " + redactUrl(p.url) + ": " + reply.errorMessage);
        }
        if (keep) {
            reply.fileName = p.download->fileName;
            reply.folder = p.download->folder;
            reply.filePath = p.finalPath;
        } else if (!p.partPath.empty()) {
            unlink(p.partPath.c_str());
        }
    }
    // Set before the call, so the listener sees its own handle as ended and cancelling it there
    // does nothing.
    p.state->state = RequestHandle::State::Done;
    if (p.listener) p.listener(reply);
}

} // namespace engine
