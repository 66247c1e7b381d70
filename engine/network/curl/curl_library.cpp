/*
 * Loads libcurl at run time and defines the libcurl functions the game calls under their usual
 * names, passing each call on to the address found in the library. Whoever comes first, a
 * forwarder, load or the preloading thread, does the loading; others wait for it and share its
 * result, and a failed load is not tried again. After that gApi and gLoaded stay unchanged, so
 * they are read without a lock. Without the library, the forwarders return an error or null, or do
 * nothing, so callers meet an ordinary failure.
 */
#include "engine/network/curl/curl_library.h"

#include <cstdarg>
#include <dlfcn.h>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "engine/core/log.h"

// The option-checking macros of libcurl's header would wrap the definitions below.
#undef curl_easy_setopt
#undef curl_easy_getinfo

// The variadic functions take their arguments after an enum, as libcurl's own do; the enums hold
// ints, which reach va_start unchanged.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

namespace engine::curl_library {
namespace {

// The addresses of one loaded library. decltype takes the signatures from libcurl's header without
// using the functions, so each slot follows its declaration. A further function needs a slot here,
// a bind in loadOnce and a forwarder below.
struct Api {
    void* handle = nullptr;
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_free) freeText = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAdd = nullptr;
    decltype(&curl_multi_remove_handle) multiRemove = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
};

Api gApi;
std::once_flag gOnce;
bool gLoaded = false;

// The cast takes its type from the slot, so the compiler cannot notice a wrong name: the string
// must be the function the slot was declared for.
template <typename F> bool bind(void* handle, F& slot, const char* name) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

void loadOnce() {
    // RTLD_NOW makes unresolved symbols fail here, where it can be reported, and not in the middle
    // of a transfer. RTLD_LOCAL keeps the library's symbols from serving other libraries loaded
    // later.
    void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        log(std::string("network: libcurl could not be loaded: ") + (why ? why : "?"));
        return;
    }
    // Filled aside and copied only when complete, so gApi never holds half a table. The && chain
    // stops at the first missing function.
    Api a;
    a.handle = h;
    bool ok =
        bind(h, a.globalInit, "curl_global_init") && bind(h, a.easyInit, "curl_easy_init") &&
        bind(h, a.easySetopt, "curl_easy_setopt") && bind(h, a.easyPerform, "curl_easy_perform") &&
        bind(h, a.easyCleanup, "curl_easy_cleanup") && bind(h, a.easyGetinfo, "curl_easy_getinfo") &&
        bind(h, a.easyStrerror, "curl_easy_strerror") && bind(h, a.freeText, "curl_free") &&
        bind(h, a.slistAppend, "curl_slist_append") && bind(h, a.slistFreeAll, "curl_slist_free_all") &&
        bind(h, a.multiInit, "curl_multi_init") && bind(h, a.multiAdd, "curl_multi_add_handle") &&
        bind(h, a.multiRemove, "curl_multi_remove_handle") && bind(h, a.multiPerform, "curl_multi_perform") &&
        bind(h, a.multiInfoRead, "curl_multi_info_read") && bind(h, a.multiCleanup, "curl_multi_cleanup") &&
        bind(h, a.url, "curl_url") && bind(h, a.urlCleanup, "curl_url_cleanup") &&
        bind(h, a.urlSet, "curl_url_set") && bind(h, a.urlGet, "curl_url_get");
    if (!ok) {
        // An older library than the game was built for: nothing of it is used.
        log("network: libcurl lacks functions the game needs");
        return;
    }
    gApi = a;
    gLoaded = true;
}

// The preloading thread, joined when the program ends.
struct Preloader {
    std::thread thread;
    std::once_flag once;
    // Destroying a std::thread that is still joinable ends the program through std::terminate, so
    // the exit waits here for a load still under way.
    ~Preloader() {
        if (thread.joinable()) thread.join();
    }
};
Preloader gPreloader;

const Api* api() {
    // The first call may block while the library loads; preload, called early, moves that wait to
    // another thread.
    return load() ? &gApi : nullptr;
}

} // namespace

bool load() {
    // A failed loadOnce returns normally, which call_once takes as done, so later calls get false
    // at once.
    std::call_once(gOnce, loadOnce);
    return gLoaded;
}

void preload() {
    // Needs a flag of its own: the new thread passes through gOnce itself, and assigning a second
    // thread over a joinable one would end the program.
    std::call_once(gPreloader.once, [] { gPreloader.thread = std::thread([] { load(); }); });
}

} // namespace engine::curl_library

// ---- the functions of libcurl the game calls, forwarded ----

using engine::curl_library::api;

extern "C" {

CURLcode curl_global_init(long flags) {
    auto* a = api();
    return a ? a->globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    auto* a = api();
    return a ? a->easyInit() : nullptr;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    auto* a = api();
    if (!a) return CURLE_FAILED_INIT;
    // Each option takes one argument, of the kind its number's range says.
    va_list args;
    va_start(args, option);
    CURLcode code;
    // libcurl numbers its options in bands of 10000 by argument kind, tested here from low to
    // high. CURLOPT_TIMEOUT (13) is read as long, CURLOPT_URL (10002) and CURLOPT_WRITEFUNCTION
    // (20011) as pointers, CURLOPT_INFILESIZE_LARGE (30115) as curl_off_t. va_arg must name the
    // type the caller passed, so a number option needs a real long, such as 1L.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = a->easySetopt(curl, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_OFF_T)
        // Objects and callbacks alike: a function's address passes as a pointer on every target
        // the game builds for.
        code = a->easySetopt(curl, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_BLOB)
        code = a->easySetopt(curl, option, va_arg(args, curl_off_t));
    else
        code = a->easySetopt(curl, option, va_arg(args, void*));
    va_end(args);
    return code;
}

CURLcode curl_easy_perform(CURL* curl) {
    auto* a = api();
    return a ? a->easyPerform(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* curl) {
    if (auto* a = api()) a->easyCleanup(curl);
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    auto* a = api();
    if (!a) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    CURLcode code = a->easyGetinfo(curl, info, va_arg(args, void*)); // always a place to write to
    va_end(args);
    return code;
}

const char* curl_easy_strerror(CURLcode code) {
    auto* a = api();
    // Either way the text is not the caller's to free.
    return a ? a->easyStrerror(code) : "the network library could not be loaded";
}

void curl_free(void* p) {
    // Text handed out by libcurl must go back to libcurl's own free, as its allocator may differ
    // from the program's. Without the library no such text can exist.
    if (auto* a = api()) a->freeText(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    auto* a = api();
    // Null means failure, as with libcurl itself, and the old list still belongs to the caller;
    // overwriting the only pointer to it would lose it.
    return a ? a->slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (auto* a = api()) a->slistFreeAll(list);
}

CURLM* curl_multi_init(void) {
    auto* a = api();
    return a ? a->multiInit() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    auto* a = api();
    return a ? a->multiAdd(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    auto* a = api();
    return a ? a->multiRemove(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    auto* a = api();
    if (!a) {
        // Set even on failure, so a loop that runs while transfers are active comes to an end.
        if (running) *running = 0;
        return CURLM_INTERNAL_ERROR;
    }
    return a->multiPerform(multi, running);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    auto* a = api();
    if (!a) {
        // With zero left and no message, a loop that drains the queue stops at once.
        if (left) *left = 0;
        return nullptr;
    }
    return a->multiInfoRead(multi, left);
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    auto* a = api();
    return a ? a->multiCleanup(multi) : CURLM_INTERNAL_ERROR;
}

CURLU* curl_url(void) {
    auto* a = api();
    return a ? a->url() : nullptr;
}

void curl_url_cleanup(CURLU* u) {
    if (auto* a = api()) a->urlCleanup(u);
}

CURLUcode curl_url_set(CURLU* u, CURLUPart what, const char* part, unsigned int flags) {
    auto* a = api();
    // The URL functions have their own error type, so CURLE_FAILED_INIT cannot serve here. Without
    // the library curl_url has already returned null.
    return a ? a->urlSet(u, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU* u, CURLUPart what, char** part, unsigned int flags) {
    auto* a = api();
    // In the failure case part is left unwritten, so the caller must not read it unless the result
    // is CURLUE_OK.
    return a ? a->urlGet(u, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

} // extern "C"
