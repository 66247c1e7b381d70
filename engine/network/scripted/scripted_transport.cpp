/*
 * Picks the reply for a request by prefix when the request is sent, so a rule changed later does
 * not touch a transfer already in flight. start stores that reply with its due time, and poll
 * turns the flights that have come due into results. perform takes the same steps at once, without
 * a flight. Both record the job first and share answer, which settles time-out, scripted failure,
 * size limit and success in that order.
 */
#include "engine/network/scripted/scripted_transport.h"

#include <algorithm>
#include <fstream>

namespace engine {

void ScriptedTransport::on(const std::string& prefix, ScriptedReply reply) {
    for (auto& [p, r] : rules_)
        if (p == prefix) {
            r = std::move(reply);
            return;
        }
    rules_.emplace_back(prefix, std::move(reply));
}

ScriptedReply ScriptedTransport::match(const std::string& url) const {
    const std::pair<std::string, ScriptedReply>* best = nullptr;
    // rfind with position 0 tests only the start of the address. With rules "ab" and "abc", "abcd"
    // gets the reply of "abc"; an empty prefix matches everything and so works as a fallback.
    for (const auto& rule : rules_)
        if (url.rfind(rule.first, 0) == 0 && (!best || rule.first.size() > best->first.size())) best = &rule;
    if (best) return best->second;
    ScriptedReply none;
    none.failure = "no scripted reply";
    return none;
}

TransferResult ScriptedTransport::answer(const TransferJob& job, const ScriptedReply& reply,
                                         bool timedOut) const {
    TransferResult r;
    r.id = job.id;
    if (timedOut) {
        r.error = "timed out";
        return r;
    }
    if (!reply.failure.empty()) {
        r.error = reply.failure;
        return r;
    }
    size_t size = reply.body ? reply.body->size() : 0;
    // A maxBytes of 0 means no limit. The message gives whole megabytes, rounded down.
    if (job.maxBytes && size > job.maxBytes) {
        r.error = "reply larger than " + std::to_string(job.maxBytes / (1024 * 1024)) + " MB";
        return r;
    }
    // With a sink path the body goes to the file and r.body stays empty, while hasBody still tells
    // that there was one.
    if (!job.sinkPath.empty()) {
        std::ofstream out(job.sinkPath, std::ios::binary);
        if (reply.body) out << *reply.body;
        if (!out) {
            r.error = "cannot write the download file";
            return r;
        }
    }
    r.ok = true;
    r.status = reply.status;
    r.hasBody = reply.body.has_value();
    if (reply.body && job.sinkPath.empty()) r.body = *reply.body;
    r.headers = reply.headers;
    return r;
}

void ScriptedTransport::start(const TransferJob& job) {
    sent_.push_back(job);
    ScriptedReply reply = match(job.url);
    // A delay equal to the time-out still answers. With delayMs 800 and timeoutMs 500 the flight
    // comes due after 500 ms, as a time-out.
    bool timesOut = reply.delayMs > job.timeoutMs;
    double due = rt_.now() + (timesOut ? job.timeoutMs : reply.delayMs);
    flight_.push_back({job, std::move(reply), due, timesOut});
}

void ScriptedTransport::cancel(long id) {
    flight_.erase(
        std::remove_if(flight_.begin(), flight_.end(), [id](const Flight& f) { return f.job.id == id; }),
        flight_.end());
}

std::vector<TransferResult> ScriptedTransport::poll() {
    std::vector<TransferResult> done;
    double now = rt_.now();
    for (auto it = flight_.begin(); it != flight_.end();) {
        // The small margin keeps rounding in the summed times from pushing a reply to the next
        // frame.
        if (it->dueAt <= now + 1e-6) {
            done.push_back(answer(it->job, it->reply, it->timesOut));
            it = flight_.erase(it);
        } else {
            ++it;
        }
    }
    return done;
}

TransferResult ScriptedTransport::perform(const TransferJob& job) {
    sent_.push_back(job);
    ScriptedReply reply = match(job.url);
    // Nothing waits here: the delay only decides whether the job counts as timed out.
    return answer(job, reply, reply.delayMs > job.timeoutMs);
}

} // namespace engine
