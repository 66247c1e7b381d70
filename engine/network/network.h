#pragma once
// HTTP requests and downloads. Requests run in the background and are pumped once a frame (the
// Network stage); their listeners run on the main thread, in the order the replies arrive. A
// blocking request instead runs to its end inside the call and calls its listener before returning
// (the one phone platform whose client blocks; callers decide when to ask for it).
//
// What every request gets: only absolute http:// and https:// addresses with a host are sent (anything
// else, an empty server setting included, fails at once as a network error), at most 5 redirects,
// certificates verified, a time-out (10 s unless given), replies capped at 10 MB. Addresses are logged
// without their query (where keys and tokens travel) and bodies are never logged.
//
// Downloads write into "<name>.part" in the folder and rename it to the name once the whole reply
// (status 2xx) is in; a failed or cancelled download leaves no file behind and the old one, if any,
// untouched. The name must be a plain file name.
//
// A request made with an owner's scope is cancelled when that scope ends, and its listener never
// runs after that (see core/scope.h).
//
// Tests swap the transport: ScriptedTransport (engine/network/scripted/) answers by rules on engine
// time; the default one talks HTTP over libcurl.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/files.h"
#include "engine/runtime/runtime.h"

namespace engine {

using HttpHeader = std::pair<std::string, std::string>;
using HttpHeaders = std::vector<HttpHeader>;

// What a request's listener receives.
struct NetworkReply {
    bool isError = false;                // no reply: refused, unreachable, timed out, too large, bad address
    int status = -1;                     // HTTP status; -1 when isError
    std::optional<std::string> response; // the body; nullopt when the reply had none (HEAD, 204) or on error
    std::string url;                     // the address asked for
    HttpHeaders responseHeaders;         // of the final reply (after redirects)
    long requestId = 0;
    std::string phase = "ended";
    std::string errorMessage; // why isError, for diagnostics
    // Downloads: where the file went, set once it is in place.
    std::string fileName;
    std::optional<Folder> folder;
    std::string filePath;
};
using ReplyListener = std::function<void(const NetworkReply&)>;

struct RequestOptions {
    std::string method = "GET";
    HttpHeaders headers;
    std::string body;           // sent when not empty
    double timeoutSeconds = 10; // <= 0 means the default 10 s
    bool blocking = false;      // run to the end inside the call; the listener runs before it returns
};

struct DownloadOptions {
    std::string method = "GET";
    HttpHeaders headers;
    double timeoutSeconds = 10;
    std::string fileName; // a plain file name
    Folder folder = Folder::Documents;
    bool blocking = false;
};

// A small handle: copies share one state. A default handle is "no request".
class RequestHandle {
  public:
    enum class State { None, Pending, Done, Cancelled };
    RequestHandle() = default;
    long id() const { return state_ ? state_->id : 0; }
    State state() const { return state_ ? state_->state : State::None; }
    bool pending() const { return state() == State::Pending; }
    explicit operator bool() const { return state_ != nullptr; }

  private:
    friend class Network;
    struct Shared {
        long id;
        State state;
    };
    std::shared_ptr<Shared> state_;
};

// One transfer as a transport sees it.
struct TransferJob {
    long id = 0;
    std::string url, method;
    HttpHeaders headers;
    std::string body;
    double timeoutMs = 10000;
    std::string sinkPath; // when set, the body goes into this file instead of memory
    size_t maxBytes = 0;  // abort past this many body bytes (0: no cap)
};

struct TransferResult {
    long id = 0;
    bool ok = false; // a reply came (any status)
    int status = -1;
    std::string body;
    bool hasBody = false;
    HttpHeaders headers;
    std::string error;
};

class Transport {
  public:
    virtual ~Transport() = default;
    virtual void start(const TransferJob& job) = 0;
    virtual void cancel(long id) = 0;
    // Transfers that ended since the last call. Never blocks.
    virtual std::vector<TransferResult> poll() = 0;
    // Runs one transfer to its end.
    virtual TransferResult perform(const TransferJob& job) = 0;
};

class Network : public Service {
  public:
    static constexpr double kDefaultTimeoutSeconds = 10;
    static constexpr size_t kMaxReplyBytes = 10 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    explicit Network(Runtime& rt);
    ~Network() override;

    RequestHandle request(const std::string& url, const RequestOptions& options, ReplyListener listener);
    RequestHandle download(const std::string& url, const DownloadOptions& options, ReplyListener listener);
    // The same, owned by owner.
    RequestHandle request(Scope& owner, const std::string& url, const RequestOptions& options,
                          ReplyListener listener);
    RequestHandle download(Scope& owner, const std::string& url, const DownloadOptions& options,
                           ReplyListener listener);
    // Stops a pending request; its listener is never called. Nothing happens for a null or ended handle.
    void cancel(const RequestHandle& handle);
    size_t pendingCount() const { return pending_.size(); }

    // Replaces the transport (pending requests of the old one are cancelled without a call).
    void setTransport(std::unique_ptr<Transport> transport);
    Transport& transport() { return *transport_; }

    // Delivers the replies that came in; the frame calls it, tests may too.
    void pump();

  private:
    struct Pending {
        std::shared_ptr<RequestHandle::Shared> state;
        ReplyListener listener;
        std::string url, method;
        std::optional<DownloadOptions> download;
        std::string partPath, finalPath;
    };
    RequestHandle submit(TransferJob job, Pending p, bool blocking);
    RequestHandle owned(Scope& owner, RequestHandle handle);
    void cancelId(long id);
    void finish(Pending& p, const TransferResult& r);
    NetworkReply failNow(Pending& p, const std::string& why);

    Runtime& rt_;
    std::unique_ptr<Transport> transport_;
    std::vector<std::pair<long, Pending>> pending_;
    std::vector<TransferResult> refused_; // failed before they were sent; delivered on the next pump
    long nextId_ = 1;
    Scope scope_;
};

// True for an absolute http:// or https:// address with a host and no spaces or control characters.
bool isHttpUrl(const std::string& url);
// The address as it may appear in a log: no user part, no query, no fragment.
std::string redactUrl(const std::string& url);
// Tries one TCP connection without waiting: true only when it was established at once. Any failure, an
// attempt still under way or an empty host gives false. (Resolving a host name may still take time.)
bool probeConnection(const std::string& host, int port = 80);

} // namespace engine
