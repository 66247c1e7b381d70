#pragma once
// libcurl is loaded when the first transfer needs it, not with the program: it brings some thirty
// libraries of its own (TLS, name lookup, compression), whose loading and set-up cost a start more
// than everything else before the first frame. This file defines the few libcurl functions the game
// calls; each loads the library once, by its soname, and goes on to the real function. Without
// the library every call fails the way libcurl itself reports failure, so a transfer ends with an
// error and the game runs offline.
namespace engine::curl_library {

// Loads the library now, on this thread, if it is not loaded yet; false when it cannot be.
bool load();
// Starts loading the library on a thread of its own, so that the first transfer finds it ready.
void preload();

} // namespace engine::curl_library
