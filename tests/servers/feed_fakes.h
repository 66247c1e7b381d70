#pragma once
// The feed service and the graph service on one loopback server, for tests and for playing by hand
// (tz-fake-services). The feed keeps its users, topics, comments and likes in memory and checks
// what a sound service would: the key exactly, writes only from a registered user, edits and
// deletes only from the author. The graph service hands out device codes (pending until approved
// after a number of polls, or through its "device" page), the seeded player's profile for its token,
// friends in pages of 25, and pictures.
//
// Paths: the feed at /api/game/activityfeeds/index.php, the graph under /graph/, and
// GET /control?mode=M switches the hostile mode while running. No line the server reports holds a
// key, a token or a device code.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "servers/loopback_server.h"

namespace testing_support {

enum class FakeMode {
    None,
    KeyCase,    // the feed repeats the key in another letter case
    Status500,  // every reply 500
    Html,       // an HTML page with status 200
    NotJson,    // 200 with text that is no JSON
    WrongTypes, // records whose fields have the wrong types, ids negative or texts as numbers
    Huge,       // 12 MB of JSON
    EmptyLists, // lists as {}
    HostileIds, // Fb_Id "../x", links and pictures pointing elsewhere
    Interval0,  // device codes with interval 0 and expires_in 99999
};
// "none", "key-case", "500", "html", "not-json", "wrong-types", "huge", "empty-lists", "hostile-ids",
// "interval-0"; false for any other name.
bool fakeModeFromName(const std::string& name, FakeMode& mode);

struct FakeOptions {
    std::string key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    std::string token = "seeded-player-token"; // the seeded player's token, which an approved code yields
    int approveAfterPolls = 2;                 // 0: only the device page approves
    int delayMs = 0;                           // every reply waits this long
    int friends = 35;
    bool seed = true; // 25 topics by six players, comments, links and the player's 150 unread
    // Where the faces the picture tool drew lie (face1.png ... face6.png); a tiny picture without.
    std::string facesDir = TZ_TEST_RES_DIR "/fake_services/faces";
    // The photo a seeded topic links to (/photos/nest.png) and the video thumbnail (/thumbs/vi/ID/0.jpg).
    std::string photosDir = TZ_TEST_RES_DIR "/fake_services/photos";
};

class FakeServices {
  public:
    explicit FakeServices(FakeOptions options = {});
    ~FakeServices();
    bool start(int port = 0);
    void stop();
    int port() const { return server_.port(); }
    std::string feedUrl() const { return server_.url("/api/game/activityfeeds/"); }
    std::string graphUrl() const { return server_.url("/graph/"); }
    std::string url(const std::string& path = "") const { return server_.url(path); }
    // The video site the seeded topics link to, and where its thumbnails come from (this server).
    static constexpr const char* kVideoHost = "video.test";
    std::string videoThumbUrl() const { return server_.url("/thumbs"); }
    const FakeOptions& options() const { return options_; }

    void setMode(FakeMode mode);
    // Every later reply waits this long (0: none).
    void setDelayMs(int ms);
    // One line per request: "request: METHOD PATH action=A" (or "type=T" on oauth/device).
    void onRequest(std::function<void(const std::string&)> line);
    std::vector<SeenRequest> requests() const { return server_.requests(); }
    // Approves the device code handed out last (what the device page does).
    void approveLatestCode();
    int devicePolls() const;
    size_t topicCount() const;
    std::string lastUserCode() const;

  private:
    struct Impl;
    FakeOptions options_;
    LoopbackServer server_;
    std::unique_ptr<Impl> impl_;
};

} // namespace testing_support
