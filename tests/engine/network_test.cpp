#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include <httplib.h>

#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/network/scripted/scripted_transport.h"
#include "servers/loopback_server.h"
#include "support/temp_folder.h"

using engine::Network;
using engine::NetworkReply;
using engine::RequestHandle;
using engine::RequestOptions;
using testing_support::LoopbackServer;

namespace {

struct NetworkTest : ::testing::Test {
    testing_support::TempFolder tmp;
    LoopbackServer server; // outlives the runtime, whose transport closes its connections first
    engine::Runtime rt{testing_support::testConfig(tmp)};
    Network& net = rt.service<Network>();

    void SetUp() override {
        auto& s = server.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello", "text/plain");
        });
        s.Get("/empty",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            res.set_content("late", "text/plain");
        });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(Network::kMaxReplyBytes + 1, 'x'), "application/octet-stream");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
        // Redirects: within the server, and to `away` (another host, set by the test).
        s.Get("/here", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        s.Get("/away", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(away); });
        s.Post("/away",
               [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(away, 307); });
        s.Post("/keep",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo", 307); });
        s.Post("/see",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/method", 303); });
        s.Get("/method", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + ":" + req.body, "text/plain");
        });
        ASSERT_TRUE(server.start());
    }
    std::string away;

    // Steps frames until the listener has answered (or 5 s of real time pass).
    NetworkReply fetch(const std::string& url, RequestOptions options = {}) {
        std::optional<NetworkReply> got;
        net.request(url, options, [&](const NetworkReply& r) { got = r; });
        waitFor([&] { return got.has_value(); });
        EXPECT_TRUE(got) << "no reply for " << url;
        return got.value_or(NetworkReply{});
    }
    template <class F> void waitFor(F done, double seconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            rt.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(NetworkTest, RepliesCarryStatusBodyAndHeaders) {
    NetworkReply ok = fetch(server.url("/ok"));
    EXPECT_FALSE(ok.isError);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.response.value_or("?"), "hello");
    EXPECT_EQ(ok.url, server.url("/ok"));
    EXPECT_GT(ok.requestId, 0);
    bool header = false;
    for (auto& [k, v] : ok.responseHeaders)
        header |= (k == "X-Test" && v == "yes");
    EXPECT_TRUE(header);

    NetworkReply empty = fetch(server.url("/empty"));
    EXPECT_EQ(empty.status, 200);
    ASSERT_TRUE(empty.response.has_value()) << "an empty body is still a body";
    EXPECT_EQ(*empty.response, "");

    NetworkReply head = fetch(server.url("/ok"), {.method = "HEAD"});
    EXPECT_EQ(head.status, 200);
    EXPECT_FALSE(head.response.has_value()) << "a reply without a body";

    NetworkReply missing = fetch(server.url("/missing"));
    EXPECT_FALSE(missing.isError);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.response.value_or(""), "no such page");
}

TEST_F(NetworkTest, PostSendsBodyAndHeaders) {
    NetworkReply r = fetch(
        server.url("/echo"),
        {.method = "POST",
         .headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept-Language", "en-US"}},
         .body = "a=1&b=%20"});
    EXPECT_EQ(r.response.value_or(""), "a=1&b=%20");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].headers.find("Accept-Language")->second, "en-US");
    EXPECT_EQ(seen[0].headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
}

TEST_F(NetworkTest, FailuresAreNetworkErrors) {
    struct Case {
        const char* what;
        std::string url;
        double timeout;
    } cases[] = {
        {"time-out", server.url("/slow"), 0.2},
        {"redirect loop", server.url("/loop"), 10},
        {"redirect to a file", server.url("/tofile"), 10},
        {"reply over the cap", server.url("/big"), 10},
        {"no server address", "/api/location.php", 10},
        {"not http", "ftp://127.0.0.1/x", 10},
    };
    for (const auto& c : cases) {
        NetworkReply r = fetch(c.url, {.timeoutSeconds = c.timeout});
        EXPECT_TRUE(r.isError) << c.what;
        EXPECT_EQ(r.status, -1) << c.what;
        EXPECT_FALSE(r.response.has_value()) << c.what;
        EXPECT_FALSE(r.errorMessage.empty()) << c.what;
    }
    size_t loops = 0;
    for (auto& s : server.requests())
        loops += s.path == "/loop";
    EXPECT_LE(loops, size_t(Network::kMaxRedirects + 1));
}

TEST_F(NetworkTest, CancelledRequestNeverAnswers) {
    bool called = false;
    RequestHandle h = net.request(server.url("/slow"), {}, [&](const NetworkReply&) { called = true; });
    rt.step();
    EXPECT_TRUE(h.pending());
    net.cancel(h);
    net.cancel(h); // a second cancel does nothing
    net.cancel(RequestHandle{});
    EXPECT_EQ(h.state(), RequestHandle::State::Cancelled);
    waitFor([] { return false; }, 0.8);
    EXPECT_FALSE(called);
    EXPECT_EQ(net.pendingCount(), 0u);
}

bool networkLibraryLoaded() {
    void* h = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

TEST_F(NetworkTest, TheNetworkLibraryLoadsOnlyOnceTheFirstFrameIsOut) {
    // libcurl and the libraries it brings in cost a start more than the rest of it together.
    // Only the first test of a process (which counts itself as passed so far) sees a process that
    // has made no transfer yet.
    auto* run = ::testing::UnitTest::GetInstance();
    if (run->successful_test_count() + run->failed_test_count() + run->skipped_test_count() > 1)
        GTEST_SKIP() << "earlier tests of this process may have loaded it";
    EXPECT_FALSE(networkLibraryLoaded());
    rt.step();
    EXPECT_FALSE(networkLibraryLoaded());
    EXPECT_EQ(fetch(server.url("/ok")).response.value_or(""), "hello");
    EXPECT_TRUE(networkLibraryLoaded());
}

TEST_F(NetworkTest, BlockingRequestAnswersBeforeReturning) {
    bool called = false;
    RequestHandle h = net.request(server.url("/ok"), {.blocking = true}, [&](const NetworkReply& r) {
        called = true;
        EXPECT_EQ(r.response.value_or(""), "hello");
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(h.state(), RequestHandle::State::Done);
}

TEST_F(NetworkTest, DownloadsLandWholeOrNotAtAll) {
    std::optional<NetworkReply> got;
    auto listen = [&](const NetworkReply& r) { got = r; };
    net.download(server.url("/ok"), {.fileName = "12_34_activity.png", .folder = engine::Folder::Temporary},
                 listen);
    waitFor([&] { return got.has_value(); });
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isError);
    EXPECT_EQ(got->fileName, "12_34_activity.png");
    EXPECT_EQ(
        rt.service<engine::Files>().readText("12_34_activity.png", engine::Folder::Temporary).value_or(""),
        "hello");

    // Over the cap: an error, and the earlier file stays as it was.
    got.reset();
    net.download(server.url("/big"), {.fileName = "12_34_activity.png", .folder = engine::Folder::Temporary},
                 listen);
    waitFor([&] { return got.has_value(); });
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isError);
    EXPECT_EQ(
        rt.service<engine::Files>().readText("12_34_activity.png", engine::Folder::Temporary).value_or(""),
        "hello");
    EXPECT_FALSE(std::filesystem::exists(tmp.file("cache/12_34_activity.png.part")));

    // A 404 page never becomes the file.
    got.reset();
    net.download(server.url("/missing"), {.fileName = "x.png", .folder = engine::Folder::Temporary}, listen);
    waitFor([&] { return got.has_value(); });
    EXPECT_EQ(got->status, 404);
    EXPECT_FALSE(std::filesystem::exists(tmp.file("cache/x.png")));

    for (const char* bad : {"../x.png", "a/b.png", ".hidden", ""}) {
        got.reset();
        net.download(server.url("/ok"),
                     {.fileName = bad, .folder = engine::Folder::Temporary, .blocking = true}, listen);
        ASSERT_TRUE(got) << bad;
        EXPECT_TRUE(got->isError) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.file("x.png")));
}

TEST_F(NetworkTest, DownloadsAreTheOwnersAlone) {
    mode_t before = umask(0); // whatever the umask would allow
    std::optional<NetworkReply> got;
    net.download(server.url("/ok"), {.fileName = "1_2_activity.png", .folder = engine::Folder::Temporary},
                 [&](const NetworkReply& r) { got = r; });
    waitFor([&] { return got.has_value(); });
    umask(before);
    ASSERT_TRUE(got && !got->isError);
    auto perms = std::filesystem::status(got->filePath).permissions();
    EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Redirects keep a request to its own scheme, host and port; only a plain GET of a picture may go on
// to other hosts, and then only to public ones or those it trusts.
TEST_F(NetworkTest, RedirectsKeepToTheirOrigin) {
    LoopbackServer other;
    other.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("there", "text/plain");
    });
    other.server().Post("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("there", "text/plain");
    });
    ASSERT_TRUE(other.start());
    away = "http://localhost:" + std::to_string(other.port()) + "/ok";
    using engine::Redirects;
    struct Case {
        const char* what;
        std::string path;
        RequestOptions options;
        std::optional<std::string> body; // nothing: the redirect is refused, an error
    } cases[] = {
        {"same origin", "/here", {}, "hello"},
        {"same origin, blocking", "/here", {.blocking = true}, "hello"},
        {"another host, blocking", "/away", {.blocking = true}, std::nullopt},
        {"307 keeps the POST and its body", "/keep", {.method = "POST", .body = "a=1"}, "a=1"},
        {"303 goes on as a GET without the body", "/see", {.method = "POST", .body = "a=1"}, "GET:"},
        {"a GET to another host", "/away", {}, std::nullopt},
        {"a POST and its body to another host",
         "/away",
         {.method = "POST", .body = "secret=1"},
         std::nullopt},
        {"a picture to a host inside this network",
         "/away",
         {.redirects = Redirects::PublicPicture, .trustedHosts = {"127.0.0.1"}},
         std::nullopt},
        {"a picture with a body",
         "/away",
         {.method = "POST",
          .body = "a=1",
          .redirects = Redirects::PublicPicture,
          .trustedHosts = {"127.0.0.1", "localhost"}},
         std::nullopt},
        {"a picture from trusted hosts",
         "/away",
         {.redirects = Redirects::PublicPicture, .trustedHosts = {"127.0.0.1", "LocalHost"}},
         "there"},
        {"a picture that starts inside this network",
         "/ok",
         {.redirects = Redirects::PublicPicture},
         std::nullopt},
    };
    for (const auto& c : cases) {
        NetworkReply r = fetch(server.url(c.path), c.options);
        EXPECT_EQ(r.response, c.body) << c.what;
        EXPECT_EQ(r.isError, !c.body) << c.what;
    }
    size_t reached = 0;
    for (const auto& seen : other.requests())
        reached += seen.method == "GET";
    EXPECT_EQ(other.requests().size(), 1u) << "only the trusted picture went to the other host";
    EXPECT_EQ(reached, 1u);
}

TEST(NetworkAddresses, OriginsAndInternalAddresses) {
    struct Origin {
        const char* url;
        const char* origin;
    } origins[] = {
        {"http://Example.COM/a?b", "http://example.com:80"},
        {"https://user@example.com:8443/x", "https://example.com:8443"},
        {"https://example.com", "https://example.com:443"},
        {"http://[::1]:81/", "http://[::1]:81"},
        {"ftp://example.com/", ""},
        {"example.com/x", ""},
    };
    for (const auto& o : origins)
        EXPECT_EQ(engine::originOf(o.url), o.origin) << o.url;
    EXPECT_EQ(engine::hostOf("http://[::1]:81/"), "::1");
    for (const char* inside : {"127.0.0.1", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.1.1",
                               "169.254.1.1", "100.64.0.1", "0.0.0.0", "224.0.0.1", "255.255.255.255", "::1",
                               "::", "fd00::1", "fe80::1", "ff02::1", "::ffff:192.168.0.1"})
        EXPECT_TRUE(engine::isInternalAddress(inside)) << inside;
    for (const char* outside : {"8.8.8.8", "172.32.0.1", "100.128.0.1", "2001:4860:4860::8888",
                                "::ffff:8.8.8.8", "localhost", "not an address", ""})
        EXPECT_FALSE(engine::isInternalAddress(outside)) << outside;
}

TEST_F(NetworkTest, ConnectionProbeNeverWaits) {
    EXPECT_FALSE(engine::probeConnection(""));
    EXPECT_FALSE(engine::probeConnection("127.0.0.1", 0));
    int port = server.port();
    server.stop();
    EXPECT_FALSE(engine::probeConnection("127.0.0.1", port)) << "nothing listens there any more";
}

struct ScriptedNetworkTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{testing_support::testConfig(tmp)};
    Network& net = rt.service<Network>();
    engine::ScriptedTransport* script = nullptr;
    void SetUp() override {
        auto t = std::make_unique<engine::ScriptedTransport>(rt);
        script = t.get();
        net.setTransport(std::move(t));
    }
};

TEST_F(ScriptedNetworkTest, RepliesArriveOnEngineTime) {
    script->on("http://game.test/api/", {.status = 200, .body = "{}", .delayMs = 250});
    script->on("http://game.test/api/slow", {.status = 200, .body = "{}", .delayMs = 60000});
    double answeredAt = -1, timedOutAt = -1;
    net.request("http://game.test/api/ads", {}, [&](const NetworkReply& r) {
        EXPECT_FALSE(r.isError);
        answeredAt = rt.now();
    });
    net.request("http://game.test/api/slow", {.timeoutSeconds = 5}, [&](const NetworkReply& r) {
        EXPECT_TRUE(r.isError);
        timedOutAt = rt.now();
    });
    rt.advance(240);
    EXPECT_LT(answeredAt, 0);
    rt.advance(20);
    EXPECT_GE(answeredAt, 250 - 1e-6);
    EXPECT_LT(answeredAt, 250 + engine::Runtime::kFrameMs);
    rt.advance(5000);
    EXPECT_GE(timedOutAt, 5000 - 1e-6);
    EXPECT_LT(timedOutAt, 5000 + engine::Runtime::kFrameMs);
    ASSERT_EQ(script->sent().size(), 2u);
    EXPECT_EQ(script->sent()[1].timeoutMs, 5000);
}

TEST_F(ScriptedNetworkTest, AListenerMayCancelAnotherReplyOfTheSameFrame) {
    script->on("http://a.test/", {.body = "a"});
    RequestHandle second;
    int calls = 0;
    net.request("http://a.test/1", {}, [&](const NetworkReply&) {
        ++calls;
        net.cancel(second);
    });
    second = net.request("http://a.test/2", {}, [&](const NetworkReply&) { ++calls; });
    rt.step();
    EXPECT_EQ(calls, 1);
}

// Keys, tokens and device codes travel in queries and bodies; neither may reach the console.
TEST_F(ScriptedNetworkTest, LogNeverCarriesKeysOrTokens) {
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    script->on("https://feed.test/", {.failure = "connection refused"});
    net.request("https://feed.test/index.php?key_hash=SECRETKEY&action=getlisttopic&time=1",
                {.method = "POST", .body = "access_token=SECRETTOKEN&code=SECRETCODE"}, nullptr);
    net.request("https://user:SECRETPASS@feed.test/me/?access_token=SECRETTOKEN", {}, nullptr);
    net.request("https://graph.test/oauth/device?type=device_token&code=SECRETCODE", {},
                nullptr); // unmatched
    net.request("not a url ?access_token=SECRETTOKEN", {}, nullptr);
    net.download("https://feed.test/pic?access_token=SECRETTOKEN", {.fileName = "p.png"}, nullptr);
    rt.step();
    engine::setLogSink(previous);
    EXPECT_GE(lines.size(), 5u) << "every failure is reported";
    for (const auto& l : lines)
        for (const char* secret : {"SECRETKEY", "SECRETTOKEN", "SECRETCODE", "SECRETPASS"})
            EXPECT_EQ(l.find(secret), std::string::npos) << l;
}

} // namespace
