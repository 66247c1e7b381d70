/*
 * Looks up GL functions by name through SDL and stores their pointers; load() tries them all and
 * returns false if a needed one is missing, the core group being needed only with core set.
 */
#include "engine/render/gl/gl_api.h"

#include <SDL.h>

namespace engine::gl {

bool Api::load(bool core) {
    bool ok = true;
    auto find = [&](auto& fn, const char* name, bool needed) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
        if (!fn && needed) ok = false;
    };
#define TZ_GL_FIND(name) find(name, "gl" #name, true);
    TZ_GL_FUNCTIONS(TZ_GL_FIND)
#undef TZ_GL_FIND
#define TZ_GL_FIND_CORE(name) find(name, "gl" #name, core);
    TZ_GL_CORE_FUNCTIONS(TZ_GL_FIND_CORE)
#undef TZ_GL_FIND_CORE
    return ok;
}

} // namespace engine::gl
