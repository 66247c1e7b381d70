#include "engine/network/curl/curl_transport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <curl/curl.h>

#include "engine/network/curl/curl_library.h"

namespace engine {

struct CurlTransport::Transfer {
    TransferJob job;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::FILE* sink = nullptr;
    std::string body;
    size_t bytes = 0;
    bool tooLarge = false;
    bool sinkFailed = false;
    bool chunked = false;
    bool refusedAddress = false; // a connection to an address inside this network was refused
    int hops = 0;                // redirects followed so far
    // The time-out covers every hop together, as it would with libcurl following them itself.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    double budgetMs = -1; // the job's time-out as given, once a hop has shortened it
    HttpHeaders headers;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
        if (sink) std::fclose(sink);
    }
};

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransport::Transfer*>(user);
    size_t n = size * count;
    if (t->job.maxBytes && t->bytes + n > t->job.maxBytes) {
        t->tooLarge = true;
        return 0; // aborts the transfer
    }
    t->bytes += n;
    if (t->sink) {
        if (std::fwrite(data, 1, n, t->sink) != n) {
            t->sinkFailed = true;
            return 0;
        }
    } else {
        t->body.append(data, n);
    }
    return n;
}

std::string trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransport::Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new reply begins (after a redirect or a 100 Continue): keep only the last one's headers.
        t->headers.clear();
        t->chunked = false;
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string::npos) return n;
    std::string name = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
    std::string lower = name;
    for (auto& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "transfer-encoding" && value.find("chunked") != std::string::npos) t->chunked = true;
    t->headers.emplace_back(std::move(name), std::move(value));
    return n;
}

bool hasHeader(const HttpHeaders& headers, const char* wanted) {
    for (const auto& [name, value] : headers)
        if (strcasecmp(name.c_str(), wanted) == 0) return true;
    return false;
}

// A picture from anywhere connects only to public addresses, or to a host the caller trusts.
curl_socket_t openSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto* t = static_cast<CurlTransport::Transfer*>(user);
    if (purpose == CURLSOCKTYPE_IPCXN && (address->family == AF_INET || address->family == AF_INET6)) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw =
            address->family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&address->addr)->sin_addr)
                : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&address->addr)->sin6_addr);
        inet_ntop(address->family, raw, text, sizeof text);
        const auto& trusted = t->job.trustedHosts;
        std::string host = hostOf(t->job.url);
        bool isTrusted = std::any_of(trusted.begin(), trusted.end(), [&](const std::string& h) {
            return strcasecmp(h.c_str(), host.c_str()) == 0;
        });
        if (isInternalAddress(text) && !isTrusted) {
            t->refusedAddress = true;
            return CURL_SOCKET_BAD;
        }
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Sets up the easy handle of a transfer. False when the download file cannot be opened.
bool prepare(CurlTransport::Transfer& t, const std::string& userAgent) {
    const TransferJob& job = t.job;
    if (!job.sinkPath.empty()) {
        // Readable by the owner alone, like every file the game keeps, whatever the umask says.
        int fd = ::open(job.sinkPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        t.sink = fdopen(fd, "wb");
        if (!t.sink) {
            ::close(fd);
            return false;
        }
    }
    CURL* e = t.easy = curl_easy_init();
    if (!e) return false;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(job.timeoutMs));
    // Redirects are followed here, one hop at a time, by the rules of network.h (nextHop below).
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    if (job.redirects == Redirects::PublicPicture) {
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, openSocket);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
        // A connection kept from another transfer was never checked for this one.
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    }
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent.c_str());
    if (job.maxBytes) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);

    if (job.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (job.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (job.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, job.method.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, job.body.c_str());
    }
    for (const auto& [name, value] : job.headers)
        t.headerList = curl_slist_append(t.headerList, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip before larger bodies.
    if (!hasHeader(job.headers, "Expect")) t.headerList = curl_slist_append(t.headerList, "Expect:");
    // A POST without a content type of its own is not announced as a form.
    if (job.method != "GET" && job.method != "HEAD" && !hasHeader(job.headers, "Content-Type"))
        t.headerList = curl_slist_append(t.headerList, "Content-Type:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    return true;
}

enum class Hop { Done, Follow, Refused };

// What a finished hop leads to. A 3xx reply with a Location goes on when the rules allow it (the
// job then holds the next address, method and body); one they refuse ends the transfer as an error
// with the reason in `why`. Anything else is the transfer's answer.
Hop nextHop(CurlTransport::Transfer& t, CURLcode code, std::string& why) {
    if (code != CURLE_OK) return Hop::Done;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return Hop::Done;
    char* location = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    if (!location) return Hop::Done; // no address to go to: the 3xx reply is the answer
    std::string next = location;
    TransferJob& job = t.job;
    bool plainGet = job.method == "GET" && job.body.empty();
    if (!isHttpUrl(next))
        why = "redirect to an address that is not http or https";
    else if (t.hops >= Network::kMaxRedirects)
        why = "more than " + std::to_string(Network::kMaxRedirects) + " redirects";
    else if (originOf(next) != originOf(job.url) && !(job.redirects == Redirects::PublicPicture && plainGet))
        why = "redirect to another host not followed";
    if (!why.empty()) return Hop::Refused;
    if ((status == 303 && job.method != "HEAD") ||
        ((status == 301 || status == 302) && job.method == "POST")) {
        job.method = "GET";
        job.body.clear();
    }
    job.url = std::move(next);
    ++t.hops;
    return Hop::Follow;
}

// Sets the transfer up again for its next hop: a new handle, nothing kept of the last reply.
bool restart(CurlTransport::Transfer& t, const std::string& userAgent) {
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
    if (t.sink) std::fclose(t.sink);
    t.sink = nullptr;
    t.body.clear();
    t.bytes = 0;
    t.headers.clear();
    t.chunked = t.tooLarge = t.sinkFailed = false;
    if (t.budgetMs < 0) t.budgetMs = t.job.timeoutMs;
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - t.started;
    t.job.timeoutMs = std::max(1.0, t.budgetMs - spent.count());
    return prepare(t, userAgent);
}

TransferResult resultOf(CurlTransport::Transfer& t, CURLcode code, const std::string& refusal = {}) {
    TransferResult r;
    r.id = t.job.id;
    if (t.sink) {
        // On the disk before the file is renamed into place, so a crash never leaves a short file
        // under the final name.
        bool flushed = std::fflush(t.sink) == 0 && fsync(fileno(t.sink)) == 0;
        if (std::fclose(t.sink) != 0 || !flushed) t.sinkFailed = true;
        t.sink = nullptr;
    }
    if (code != CURLE_OK || t.sinkFailed || !refusal.empty()) {
        if (!refusal.empty())
            r.error = refusal;
        else if (t.refusedAddress)
            r.error = "the host lies inside this network; not asked";
        else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            r.error = "reply larger than " + std::to_string(t.job.maxBytes / (1024 * 1024)) + " MB";
        else if (t.sinkFailed)
            r.error = "cannot write the download file";
        else
            r.error = curl_easy_strerror(code);
        return r;
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.ok = true;
    r.status = int(status);
    r.headers = std::move(t.headers);
    // A reply has a body when bytes came or its framing announced one (an empty one included).
    bool noBodyByRule = t.job.method == "HEAD" || status == 204 || status == 304 || status < 200;
    bool framed = t.chunked || hasHeader(r.headers, "Content-Length");
    r.hasBody = t.bytes > 0 || (!noBodyByRule && framed);
    r.body = std::move(t.body);
    return r;
}

} // namespace

// Nothing of libcurl is touched until a transfer needs it (see curl_library.h).
CurlTransport::CurlTransport(std::string userAgent) : userAgent_(std::move(userAgent)) {}

CurlTransport::~CurlTransport() {
    if (!multi_) return;
    for (auto& [id, t] : running_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    running_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void* CurlTransport::multi() {
    if (!multi_) {
        globalInit();
        multi_ = curl_multi_init();
    }
    return multi_;
}

void CurlTransport::start(const TransferJob& job) {
    auto t = std::make_unique<Transfer>();
    t->job = job;
    if (!multi() || !prepare(*t, userAgent_) ||
        curl_multi_add_handle(static_cast<CURLM*>(multi_), t->easy) != CURLM_OK) {
        TransferResult r;
        r.id = job.id;
        r.error =
            t->sink || job.sinkPath.empty() ? "cannot start the transfer" : "cannot open the download file";
        failedToStart_.push_back(std::move(r));
        return;
    }
    running_[job.id] = std::move(t);
}

void CurlTransport::cancel(long id) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    running_.erase(it);
}

std::vector<TransferResult> CurlTransport::poll() {
    std::vector<TransferResult> done = std::move(failedToStart_);
    failedToStart_.clear();
    // The library loads in the background once the first frames are out, ready for a transfer.
    if (polls_ < kPollsBeforePreload && ++polls_ == kPollsBeforePreload) curl_library::preload();
    if (running_.empty()) return done;
    auto* multi = static_cast<CURLM*>(multi_);
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        CURLcode code = msg->data.result;
        long id = t->job.id;
        curl_multi_remove_handle(multi, msg->easy_handle);
        std::string why;
        Hop hop = nextHop(*t, code, why);
        if (hop == Hop::Follow && restart(*t, userAgent_) &&
            curl_multi_add_handle(multi, t->easy) == CURLM_OK)
            continue; // the next hop runs on; its end comes in a later message
        if (hop == Hop::Follow) why = "cannot follow the redirect";
        done.push_back(resultOf(*t, code, why));
        running_.erase(id);
    }
    return done;
}

TransferResult CurlTransport::perform(const TransferJob& job) {
    globalInit();
    Transfer t;
    t.job = job;
    if (!prepare(t, userAgent_)) {
        TransferResult r;
        r.id = job.id;
        r.error = "cannot start the transfer";
        return r;
    }
    for (;;) {
        CURLcode code = curl_easy_perform(t.easy);
        std::string why;
        Hop hop = nextHop(t, code, why);
        if (hop != Hop::Follow) return resultOf(t, code, why);
        if (!restart(t, userAgent_)) return resultOf(t, code, "cannot follow the redirect");
    }
}

} // namespace engine
