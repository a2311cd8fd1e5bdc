#pragma once

// Only the types of libsodium's functions are taken from its header: the
// program does not link the library.
#include <sodium.h>

namespace runtime {

// libsodium, loaded the first time the draw needs it rather than with the
// program: a start draws nothing, and the library (with the threading
// library it brings along) would otherwise be loaded and relocated at every
// start and kept in memory. It is found under the name the program was
// built against (its soname); where it cannot be loaded or started, no
// trustworthy draw is possible and the program ends with a message.
//
// Holds libsodium's own functions, under their own names, for the few the
// generator uses; it knows nothing of the generator.
class SodiumLibrary
{
public:
    // Loaded and started (sodium_init) on first use, once, whichever
    // thread comes first.
    static const SodiumLibrary &Instance();

    decltype(&::randombytes_buf) randombytes_buf;
    decltype(&::crypto_generichash) crypto_generichash;
    decltype(&::crypto_stream_chacha20_xor_ic) crypto_stream_chacha20_xor_ic;

private:
    SodiumLibrary();
};

} // namespace runtime
