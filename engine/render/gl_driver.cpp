// Keeping the GL driver in memory once video has used it.
#include <dlfcn.h>

#include "engine/render/render.h"

namespace engine {

// SDL unloads the GL driver's libraries when video stops. What the driver leaks inside itself is
// then reported at exit without a library name, so no suppression can match it and a leak-checked
// run that drew anything fails. Loading them once more, never to be unloaded, keeps their names.
void keepGlDriverLoaded() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* lib :
         {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
}

} // namespace engine
