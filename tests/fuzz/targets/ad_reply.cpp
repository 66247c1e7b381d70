// The ad-configuration reply as its listener takes it (a 200 reply with the input as its body).
#include "engine/network/network.h"
#include "harness.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    engine::NetworkReply reply;
    reply.status = 200;
    reply.response = std::string(fuzz::text(data, size));
    game::networkListenerGetAdsData(reply);
    return 0;
}
