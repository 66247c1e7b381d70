// A graph service reply as the social-network client reads it: a device code, a poll's token, the
// profile and the friend list pages (a 200 reply with the input as its body).
#include <nlohmann/json.hpp>

#include "activity/Facebook.h"
#include "engine/files/files.h"
#include "engine/network/scripted/scripted_transport.h"
#include "engine/settings/settings.h"
#include "harness.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string body(fuzz::text(data, size));
    // Both readers need only the body, so they run before a runtime exists. A refused body gives
    // nothing and skips the limits.
    if (auto dc = Facebook::readDeviceCode(body))
        fuzz::require(dc->interval >= 1 && dc->interval <= 60 && dc->expires_in >= 1 &&
                          dc->expires_in <= 1800 && !dc->code.empty() && !dc->user_code.empty() &&
                          dc->user_code.size() <= 64,
                      "a device code is checked");
    if (auto token = Facebook::readPolledToken(body))
        fuzz::require(!token->empty() && token->size() <= 4096 && token->find(' ') == std::string::npos,
                      "a token has no blanks");
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    // The address in the settings is the one scripted below, so the client's graph requests get
    // the input as their reply.
    rt.service<engine::Settings>().set(setting::GraphUrl, "https://graph.test/");
    auto t = std::make_unique<engine::ScriptedTransport>(rt);
    t->on("https://graph.test/", {.status = 200, .body = body});
    rt.service<engine::Network>().setTransport(std::move(t));
    auto& files = rt.service<engine::Files>();
    // A known token is on disk before the client starts, so the last check can tell a kept token
    // from one altered by a reply.
    files.writeText("token.sys", "tok", engine::Folder::Documents);
    Facebook::init("1");
    Facebook::login([](const Facebook::LoginAnswer&) {});
    int answers = 0;
    auto count = [&](const Facebook::GraphAnswer& a) {
        fuzz::require(a.status == "get_success" || a.status == "token_error" || a.status == "get_error",
                      "a graph answer has a known status");
        ++answers;
    };
    Facebook::getMe(count);
    Facebook::getListFriends(count);
    // The loop ends at the second answer. The cap of 60 steps keeps a request that goes on and on
    // from holding the run, and the check below then fails.
    for (int i = 0; i < 60 && answers < 2; ++i)
        rt.step();
    fuzz::require(answers == 2, "both graph requests answer");
    // A missing file reads as "" just like an emptied one, so both count as a dropped token.
    auto token = files.readText("token.sys", engine::Folder::Documents).value_or("");
    fuzz::require(token == "tok" || token.empty(), "the token is kept or dropped, never changed");
    return 0;
}
