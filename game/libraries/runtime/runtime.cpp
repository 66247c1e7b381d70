#include "libraries/runtime/runtime.h"

engine::Runtime& rt() {
    return engine::Runtime::current();
}

bool hasRuntime() {
    return engine::Runtime::exists();
}
