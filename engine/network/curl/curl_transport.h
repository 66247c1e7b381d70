#pragma once
// HTTP over libcurl: background transfers on one multi handle, advanced by poll() once a frame, and
// blocking transfers on an easy handle of their own.
#include <map>
#include <memory>
#include <string>

#include "engine/network/network.h"

namespace engine {

class CurlTransport : public Transport {
  public:
    // Requests name themselves with userAgent (the program's name).
    explicit CurlTransport(std::string userAgent);
    ~CurlTransport() override;
    void start(const TransferJob& job) override;
    void cancel(long id) override;
    std::vector<TransferResult> poll() override;
    TransferResult perform(const TransferJob& job) override;

    struct Transfer;

  private:
    static constexpr int kPollsBeforePreload = 2;
    // The multi handle, made on first use.
    void* multi();

    std::string userAgent_;
    void* multi_ = nullptr;
    int polls_ = 0;
    std::map<long, std::unique_ptr<Transfer>> running_;
    std::vector<TransferResult> failedToStart_;
};

} // namespace engine
