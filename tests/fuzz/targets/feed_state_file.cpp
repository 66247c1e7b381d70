// The feed state file "activity.sys" as the feed client's init reads it, then the automatic login
// and the reset that rewrite it.
#include <nlohmann/json.hpp>

#include "activity/libActivity.h"
#include "engine/core/json.h"
#include "engine/files/files.h"
#include "harness.h"
#include "libraries/runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    auto& files = rt.service<engine::Files>();
    files.writeBytes("activity.sys", std::vector<std::uint8_t>(data, data + size), engine::Folder::Documents);
    libActivity::init({.AppId = 5, .UrlServer = "", .FacebookAppId = ""});
    fuzz::require(libActivity::stateRecord().is_object(), "the record is an object");
    libActivity::loginFacebook({.type = "auto"});
    for (int i = 0; i < 3; ++i)
        rt.step();
    libActivity::clearUser();
    auto text = files.readText("activity.sys", engine::Folder::Documents);
    auto back = text ? engine::decodeJson(*text) : std::nullopt;
    fuzz::require(back && (*back)["isLoginfb"] == false && (*back)["ListFriends"].empty(),
                  "the reset is written");
    return 0;
}
