#include "activity/libActivity.h"

#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"

namespace libActivity {
namespace {
struct Client : engine::Service {
    explicit Client(engine::Runtime&) {}
    InitOptions options;
};
} // namespace

void init(const InitOptions& options) {
    rt().service<Client>().options = options;
}

void loginFacebook(const LoginOptions& options) {
    if (options.type == "auto") return; // nobody was logged in
    if (options.onFail) options.onFail("not_login");
}

bool isLogin() {
    return false;
}

void getNumberUnread(const std::function<void(int)>& done) {
    if (done) done(0);
}

} // namespace libActivity
