// The numbers 1 to 49 that the draw's mapping floor(r * 49 + 1) makes of
// the runtime's Singles when the generator is reseeded from the timer
// before every value, as Play does: their counts and the chi-square of those
// counts against the uniform distribution, with its p-value.
//
//     rng_candidates [DRAWS]      default 4900000

#include "chisquare.h"
#include "conversions.h"
#include "randomgenerator.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kNumbers = 49;

} // namespace

int main(int argc, char **argv)
{
    long long draws = 4'900'000;
    if (argc > 1) {
        char *end = nullptr;
        errno = 0;
        draws = std::strtoll(argv[1], &end, 10);
        if (errno != 0 || end == argv[1] || *end != '\0' || draws < kNumbers) {
            std::fprintf(stderr, "usage: %s [DRAWS >= %d]\n", argv[0], kNumbers);
            return 2;
        }
    }

    runtime::TimerRandom random;
    std::array<long long, kNumbers + 1> counts{};
    for (long long i = 0; i < draws; ++i) {
        random.Randomize();
        const double r = static_cast<double>(random.Rnd());
        ++counts[static_cast<std::size_t>(runtime::FloorToInteger(runtime::CheckFloat(r * 49.0 + 1.0)))];
    }

    const double expected = static_cast<double>(draws) / kNumbers;
    double chiSquare = 0.0;
    long long least = counts[1];
    long long most = counts[1];
    for (int n = 1; n <= kNumbers; ++n) {
        const double deviation = static_cast<double>(counts[static_cast<std::size_t>(n)]) - expected;
        chiSquare += deviation * deviation / expected;
        least = std::min(least, counts[static_cast<std::size_t>(n)]);
        most = std::max(most, counts[static_cast<std::size_t>(n)]);
    }
    const int freedom = kNumbers - 1;
    const double p = ChiSquarePValue(chiSquare, freedom);
    std::printf("draws %lld, expected %.1f per number, least %lld, most %lld\n", draws, expected, least, most);
    std::printf("chi-square %.2f with %d degrees of freedom, p = %.4f: %s at 99%% confidence\n", chiSquare,
                freedom, p, p >= 0.01 ? "uniform" : "NOT uniform");
    // A bench reports; one draw in a hundred of a fair generator lands
    // below 0.01, so the verdict is read, not turned into a failure.
    return 0;
}
