// libcurl, loaded the first time the program uses it. libcurl brings some thirty libraries
// with it (TLS, Kerberos, LDAP...), and loading them at process start costs more than showing
// the window does; linked into the program in place of libcurl, these entry points load the
// library on their first call and forward to it. Without libcurl every call fails as curl's own
// calls do (no handle, an error code), so the program reports "no network" instead of ending.
#define CURL_DISABLE_TYPECHECK
#ifdef _WIN32
// These definitions stand in for the library's own, so they are not declared as imported.
#define CURL_STATICLIB
#endif
#include <curl/curl.h>

#include <cstdarg>
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

struct TCurl {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_global_cleanup) global_cleanup = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_escape) easy_escape = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_version) version = nullptr;
};

#ifdef _WIN32
using THandle = HMODULE;

// Searched only beside the program and in the system folder, never in the working folder, where
// a document's folder could hold a planted library. The names are those of the usual Windows
// builds of libcurl (its own, MinGW's, vcpkg's).
THandle openLibrary()
{
    static const wchar_t* const names[] = {L"libcurl-x64.dll", L"libcurl-4.dll", L"libcurl.dll"};
    for (const wchar_t* name : names) {
        if (HMODULE h = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32))
            return h;
    }
    return nullptr;
}

template <class F>
void bind(THandle lib, F& f, const char* name)
{
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}
#else
using THandle = void*;

THandle openLibrary() { return dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL); }

template <class F>
void bind(THandle lib, F& f, const char* name)
{
    f = reinterpret_cast<F>(dlsym(lib, name));
}
#endif

// Thread-safe: the first caller loads, the others wait for it.
const TCurl& lib()
{
    static const TCurl c = [] {
        TCurl t;
        const THandle h = openLibrary();
        if (!h)
            return t;
        bind(h, t.global_init, "curl_global_init");
        bind(h, t.global_cleanup, "curl_global_cleanup");
        bind(h, t.easy_init, "curl_easy_init");
        bind(h, t.easy_setopt, "curl_easy_setopt");
        bind(h, t.easy_perform, "curl_easy_perform");
        bind(h, t.easy_cleanup, "curl_easy_cleanup");
        bind(h, t.easy_getinfo, "curl_easy_getinfo");
        bind(h, t.easy_reset, "curl_easy_reset");
        bind(h, t.easy_strerror, "curl_easy_strerror");
        bind(h, t.easy_escape, "curl_easy_escape");
        bind(h, t.free, "curl_free");
        bind(h, t.slist_append, "curl_slist_append");
        bind(h, t.slist_free_all, "curl_slist_free_all");
        bind(h, t.version, "curl_version");
        return t;
    }();
    return c;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    return lib().global_init ? lib().global_init(flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup(void)
{
    if (lib().global_cleanup)
        lib().global_cleanup();
}

CURL* curl_easy_init(void) { return lib().easy_init ? lib().easy_init() : nullptr; }

// The one argument is a long, a pointer or a curl_off_t by the option's type range.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    if (!lib().easy_setopt)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode r;
    const int o = static_cast<int>(option);
    if (o < CURLOPTTYPE_OBJECTPOINT)
        r = lib().easy_setopt(curl, option, va_arg(ap, long));
    else if (o >= CURLOPTTYPE_OFF_T && o < CURLOPTTYPE_BLOB)
        r = lib().easy_setopt(curl, option, va_arg(ap, curl_off_t));
    else
        r = lib().easy_setopt(curl, option, va_arg(ap, void*));
    va_end(ap);
    return r;
}

CURLcode curl_easy_perform(CURL* curl) { return lib().easy_perform ? lib().easy_perform(curl) : CURLE_FAILED_INIT; }

void curl_easy_cleanup(CURL* curl)
{
    if (lib().easy_cleanup)
        lib().easy_cleanup(curl);
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
    if (!lib().easy_getinfo)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    const CURLcode r = lib().easy_getinfo(curl, info, va_arg(ap, void*));
    va_end(ap);
    return r;
}

void curl_easy_reset(CURL* curl)
{
    if (lib().easy_reset)
        lib().easy_reset(curl);
}

const char* curl_easy_strerror(CURLcode code)
{
    return lib().easy_strerror ? lib().easy_strerror(code) : "libcurl is not available";
}

char* curl_easy_escape(CURL* curl, const char* string, int length)
{
    return lib().easy_escape ? lib().easy_escape(curl, string, length) : nullptr;
}

void curl_free(void* p)
{
    if (lib().free)
        lib().free(p);
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* data)
{
    return lib().slist_append ? lib().slist_append(list, data) : nullptr;
}

void curl_slist_free_all(struct curl_slist* list)
{
    if (lib().slist_free_all)
        lib().slist_free_all(list);
}

char* curl_version(void)
{
    static char none[] = "libcurl is not available";
    return lib().version ? lib().version() : none;
}

}  // extern "C"
