// An emitter parameter file (particle/door.json and the like) as the emitter loader reads it, and
// the emitter built from it running for a second.
#include "engine/files/files.h"
#include "harness.h"
#include "libraries/particleDesigner/particleDesigner.h"
#include "libraries/runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    fuzz::writeScratch("documents/particle/fuzz.json", fuzz::text(data, size));
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    auto emitter = particleDesigner::newEmitter("particle/fuzz.json", engine::Folder::Documents);
    rt.stage()->insert(emitter);
    particleDesigner::scaleEmitter(*emitter, 2, 0.5);
    for (int frame = 0; frame < 60; ++frame) {
        rt.step();
        fuzz::require(emitter->particleCount() <= size_t(engine::kMaxLiveParticles),
                      "live particles bounded");
    }
    emitter->pause();
    emitter->start();
    rt.step();
    emitter->removeSelf();
    return 0;
}
