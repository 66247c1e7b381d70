#pragma once
// The feed client's state for one run, shared by the feed actions and the login. Not for callers
// outside game/activity.
#include <map>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "activity/libActivity.h"
#include "engine/runtime/runtime.h"

namespace libActivity {
// The numeric value of a reply's `result`, from a number or a decimal text.
std::optional<double> resultOf(const json& reply);
} // namespace libActivity

namespace libActivity::detail {

struct DeviceValues {
    std::string PlatformName, DeviceId, DeviceName, Resolution, ChipSet;
};

struct Client : engine::Service {
    explicit Client(engine::Runtime& rt);

    engine::Runtime& rt;
    int AppId = 5;
    std::string UrlServer, FacebookAppId;
    DeviceValues device;
    json infoUser = json::object(); // the feed user
    json profile = json::object();  // UserInfoFB
    json record;                    // "activity.sys"
    bool loggedIn = false;          // isLoginfb of the module
    Cursors topics, comments;
    std::map<std::string, engine::RequestHandle> registry;
    std::vector<engine::RequestHandle> loginRequests;
    int generation = 0; // bumped by clearUser: answers of the login before it are ignored
    PromptedLogin prompted;
    std::function<long long()> clock;
    std::mt19937 genderDraw;
    engine::Scope scope;
};

Client& client();
json defaultRecord();
// Reads "activity.sys" into the record (init).
void readRecord();
void writeRecord();

} // namespace libActivity::detail
