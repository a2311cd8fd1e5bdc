#include "sodiumlibrary.h"

#include "runtimeerror.h"

#include <dlfcn.h>

#include <cstdio>

namespace runtime {

namespace {

[[noreturn]] void CannotStart(const char *why)
{
    // No trustworthy draw is possible without it. The line is for a user
    // who started the program from a terminal; the window says it too.
    std::fprintf(stderr, "velmora: the cryptographic library (libsodium) cannot start: %s\n", why);
    Unrecoverable(RuntimeError::LibraryNotLoaded());
}

void *Find(void *library, const char *name)
{
    void *function = dlsym(library, name);
    if (!function)
        CannotStart(name);
    return function;
}

} // namespace

SodiumLibrary::SodiumLibrary()
{
    // Loaded for the rest of the program; its functions are looked up now,
    // so a library that lacks one fails here and not in the middle of a
    // draw.
    void *library = dlopen(VELMORA_SODIUM_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        CannotStart(dlerror());
    randombytes_buf = reinterpret_cast<decltype(randombytes_buf)>(Find(library, "randombytes_buf"));
    crypto_generichash = reinterpret_cast<decltype(crypto_generichash)>(Find(library, "crypto_generichash"));
    crypto_stream_chacha20_xor_ic =
        reinterpret_cast<decltype(crypto_stream_chacha20_xor_ic)>(Find(library, "crypto_stream_chacha20_xor_ic"));
    // sodium_init picks the fastest implementation of each primitive for
    // this processor and readies the system's randomness.
    const auto sodium_init = reinterpret_cast<decltype(&::sodium_init)>(Find(library, "sodium_init"));
    if (sodium_init() < 0)
        CannotStart("sodium_init failed");
}

const SodiumLibrary &SodiumLibrary::Instance()
{
    // The first call does the work, whichever thread comes first.
    static const SodiumLibrary library;
    return library;
}

} // namespace runtime
