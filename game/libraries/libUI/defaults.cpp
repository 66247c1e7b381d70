/*
 * Keeps the widget defaults in a service of the running runtime and answers font and sound
 * questions from their values at the moment of the call.
 */
#include "libraries/libUI/defaults.h"

#include "libraries/runtime/runtime.h"

namespace libUI {
namespace {
struct DefaultsService : engine::Service {
    explicit DefaultsService(engine::Runtime&) {}
    Defaults defaults;
};
} // namespace

Defaults& defaults() {
    return rt().service<DefaultsService>().defaults;
}

libBmf::FontRef fontOrDefault(const libBmf::FontRef& given) {
    return given.given() ? given : libBmf::FontRef(defaults().font);
}

bool soundOn() {
    const auto& on = defaults().soundOn;
    // Testing for an unset function first matters, since calling an empty one throws.
    return !on || on();
}

} // namespace libUI
