#pragma once
// A transport for tests that answers by rules instead of the wire, on engine time: a reply comes
// delayMs after the request was sent (at the first frame at or after that time), or the request
// times out when its time-out is shorter. Every job sent is kept, so tests can look at what went out.
#include <optional>
#include <string>
#include <vector>

#include "engine/network/network.h"

namespace engine {

struct ScriptedReply {
    int status = 200;
    std::optional<std::string> body = std::string(); // nullopt: a reply without a body
    HttpHeaders headers;
    double delayMs = 0;
    std::string failure; // not empty: no reply, the transfer fails with this reason
};

class ScriptedTransport : public Transport {
  public:
    explicit ScriptedTransport(Runtime& rt) : rt_(rt) {}

    // Requests whose address starts with prefix get this reply (the longest matching prefix wins;
    // a later rule for the same prefix replaces the earlier one). Unmatched requests fail.
    void on(const std::string& prefix, ScriptedReply reply);
    const std::vector<TransferJob>& sent() const { return sent_; }
    size_t inFlight() const { return flight_.size(); }

    void start(const TransferJob& job) override;
    void cancel(long id) override;
    std::vector<TransferResult> poll() override;
    TransferResult perform(const TransferJob& job) override;

  private:
    struct Flight {
        TransferJob job;
        ScriptedReply reply;
        double dueAt;
        bool timesOut;
    };
    ScriptedReply match(const std::string& url) const;
    TransferResult answer(const TransferJob& job, const ScriptedReply& reply, bool timedOut) const;

    Runtime& rt_;
    std::vector<std::pair<std::string, ScriptedReply>> rules_;
    std::vector<TransferJob> sent_;
    std::vector<Flight> flight_;
};

} // namespace engine
