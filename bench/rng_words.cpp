// Writes to standard output the raw 32-bit words of the runtime's generator
// when it is reseeded from the system timer before every value, the way
// the Play handler reseeds before every candidate, for statistical
// batteries that read a raw binary stream (dieharder -g 200).
//
//     rng_words            writes until the reader closes the pipe
//     rng_words COUNT      writes COUNT words and stops

#include "randomgenerator.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    unsigned long long remaining = ~0ull;
    if (argc > 1) {
        char *end = nullptr;
        errno = 0;
        remaining = std::strtoull(argv[1], &end, 10);
        if (errno != 0 || end == argv[1] || *end != '\0') {
            std::fprintf(stderr, "usage: %s [COUNT]\n", argv[0]);
            return 2;
        }
    }

    // The program's own generator: keyed from the operating system at
    // start and reseeded from the time of day, as in the running window.
    runtime::TimerRandom random;
    std::array<std::uint32_t, 4096> buffer{};
    while (remaining > 0) {
        std::size_t filled = 0;
        while (filled < buffer.size() && remaining > 0) {
            random.Randomize();
            buffer[filled++] = random.NextWord();
            --remaining;
        }
        if (std::fwrite(buffer.data(), sizeof buffer[0], filled, stdout) != filled)
            return 0; // the reader has had enough
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
