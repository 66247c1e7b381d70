/*
 * Drives the network helpers against a scripted transport that answers from prepared routes, so
 * replies, failures and delays come at known simulated times. A test registers a route, sends a
 * request through the library, steps or advances the runtime, then checks the event received or
 * the request recorded by the transport. Blocking requests finish inside the call and need no
 * stepping. The connection probe is the exception: it uses real sockets on the loopback interface.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/network/scripted/scripted_transport.h"
#include "engine/settings/settings.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "support/temp_folder.h"

using namespace libFunction;

namespace {

struct NetworkTest : ::testing::Test {
    // Declared before the runtime, whose configuration is built from it; members are destroyed in
    // reverse order, so the folder also outlives the runtime.
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig()};
    engine::ScriptedTransport* transport = nullptr;
    explicit NetworkTest(const std::string& platform = "Linux")
        : rt(gameConfig(testing_support::testConfig(tmp, platform))) {
        auto t = std::make_unique<engine::ScriptedTransport>(rt);
        // The network service takes ownership on the next line. This plain pointer is kept for
        // adding routes and reading sent requests, and is valid while the service holds the
        // transport.
        transport = t.get();
        rt.service<engine::Network>().setTransport(std::move(t));
    }
    std::optional<NetworkEvent> ask(const std::string& url, const std::string& method = "GET",
                                    const std::string& body = "", bool blocking = false) {
        std::optional<NetworkEvent> got;
        networkRequest(
            url, method, [&](const NetworkEvent& e) { got = e; }, body, std::nullopt, blocking);
        // Steps at most 30 frames and stops at the first answer. A request answered inside the
        // call takes no step, and one that stays silent gives an empty result.
        for (int i = 0; i < 30 && !got; ++i)
            rt.step();
        return got;
    }
};

TEST_F(NetworkTest, RepliesAreClassified) {
    transport->on("http://h/empty", {.status = 200, .body = std::string()});
    transport->on("http://h/nobody", {.status = 200, .body = std::nullopt});
    transport->on("http://h/missing", {.status = 404, .body = std::string("gone")});
    transport->on("http://h/down", {.failure = "refused"});
    // A status of 200 is not enough: an empty body is a success with "", but a missing body is a
    // server error. A 404 is a server error that still passes its body on, while a failure to
    // connect has no response.
    struct Case {
        const char* url;
        std::optional<std::string> error, response;
    } cases[] = {
        {"http://h/empty", std::nullopt, ""},         {"http://h/nobody", "server_error", std::nullopt},
        {"http://h/missing", "server_error", "gone"}, {"http://h/down", "network_error", std::nullopt},
        {"", "network_error", std::nullopt}, // no server configured: fails at once
    };
    for (const auto& c : cases) {
        auto e = ask(c.url);
        ASSERT_TRUE(e) << c.url;
        EXPECT_EQ(e->error, c.error) << c.url;
        EXPECT_EQ(e->response, c.response) << c.url;
    }
}

TEST_F(NetworkTest, TimeOutIsANetworkError) {
    transport->on("http://h/slow", {.status = 200, .body = std::string("late"), .delayMs = 8000});
    std::optional<NetworkEvent> got;
    // The limit is in seconds and the route's delay in milliseconds. Nothing has arrived at 4900
    // ms, and by 5100 ms the request has failed, well before the reply due at 8000.
    networkRequest(
        "http://h/slow", "GET", [&](const NetworkEvent& e) { got = e; }, "", 5.0);
    rt.advance(4900);
    EXPECT_FALSE(got);
    rt.advance(200);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, "network_error");
}

TEST_F(NetworkTest, OnlyAPostSendsHeadersAndBody) {
    // The route also answers for longer addresses that begin with it, so one entry serves both
    // requests.
    transport->on("http://h/", {.status = 200, .body = std::string("ok")});
    ask("http://h/get", "GET", "a=1");
    ask("http://h/post", "POST", "a=1");
    ASSERT_EQ(transport->sent().size(), 2u);
    EXPECT_TRUE(transport->sent()[0].headers.empty());
    EXPECT_TRUE(transport->sent()[0].body.empty());
    EXPECT_EQ(transport->sent()[1].body, "a=1");
    EXPECT_EQ(transport->sent()[1].headers,
              (engine::HttpHeaders{{"Content-Type", "application/x-www-form-urlencoded"},
                                   {"Accept-Language", "en-US"}}));
}

TEST_F(NetworkTest, BlockingPathCallsTheListenerBeforeReturning) {
    transport->on("http://h/", {.status = 200, .body = std::string("ok")});
    bool called = false;
    auto handle = networkRequest(
        "http://h/x", "POST", [&](const NetworkEvent&) { called = true; }, "b=2", std::nullopt, true);
    EXPECT_TRUE(called);
    EXPECT_FALSE(handle);
    // The blocking path adds a third header after the two of an ordinary POST: the body length, 3
    // for "b=2".
    EXPECT_EQ(transport->sent().back().headers[2], (engine::HttpHeader{"content-length", "3"}));
    called = false;
    handle = networkRequest(
        "http://h/x", "GET", [&](const NetworkEvent&) { called = true; }, "", std::nullopt, true, true);
    EXPECT_FALSE(called); // both flags: the asynchronous path
    EXPECT_TRUE(handle);
    // Cancelled before any frame runs, so the reply that was ready must not reach the listener in
    // the next 100 ms.
    handle = networkCancel(handle);
    rt.advance(100);
    EXPECT_FALSE(called);
}

// The platform name alone changes the behaviour: the request below passes no blocking flag, yet
// its listener has run by the time the call returns.
struct WinPhoneNetworkTest : NetworkTest {
    WinPhoneNetworkTest() : NetworkTest("WinPhone") {}
};

TEST_F(WinPhoneNetworkTest, RequestsBlock) {
    transport->on("http://h/", {.status = 200, .body = std::string("ok")});
    bool called = false;
    networkRequest("http://h/x", "GET", [&](const NetworkEvent&) { called = true; });
    EXPECT_TRUE(called);
}

// The probe reaches a listening host by name or address, from the setting when no host is given, and
// answers false for a closed port. Nothing leaves the machine.
TEST(ConnectionProbe, ReachesAListeningHostByNameOrAddress) {
    engine::Runtime rt{gameConfig()};
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes bind choose a free one; getsockname then reads back which
    // it was.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // The system completes connections into the listen queue by itself, so the probe succeeds
    // although nothing here calls accept.
    ASSERT_EQ(listen(listener, 4), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len);
    int port = ntohs(at.sin_port);
    EXPECT_TRUE(isNetworkConnection("127.0.0.1", port));
    EXPECT_TRUE(isNetworkConnection("localhost", port));
    rt.service<engine::Settings>().set(setting::ProbeHost, "localhost");
    EXPECT_TRUE(isNetworkConnection("", port));
    // With the listener closed, the same port refuses connections, which gives the false case
    // without needing another port.
    close(listener);
    EXPECT_FALSE(isNetworkConnection("127.0.0.1", port));
}

} // namespace
