// The numbers 1 to 49 that the draw's mapping floor(r * 49 + 1) makes of
// the runtime's Singles when the engine is reseeded from the timer before
// every value, as Play does: their counts and the chi-square of those
// counts against the uniform distribution, with its p-value.
//
//     rng_candidates [DRAWS]      default 4900000

#include "conversions.h"
#include "randomgenerator.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kNumbers = 49;

// The regularised upper incomplete gamma function Q(a, x): the p-value of
// a chi-square x2 with k degrees of freedom is Q(k / 2, x2 / 2). A series
// below a + 1, a continued fraction (modified Lentz) above it.
double UpperGammaQ(double a, double x)
{
    if (x <= 0.0)
        return 1.0;
    const double logPrefix = a * std::log(x) - x - std::lgamma(a);
    if (x < a + 1.0) {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n < 1000 && std::fabs(term) > std::fabs(sum) * 1e-15; ++n) {
            term *= x / (a + n);
            sum += term;
        }
        return 1.0 - sum * std::exp(logPrefix);
    }
    constexpr double tiny = std::numeric_limits<double>::min() / std::numeric_limits<double>::epsilon();
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < 1e-15)
            break;
    }
    return std::exp(logPrefix) * h;
}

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
    const double p = UpperGammaQ(freedom / 2.0, chiSquare / 2.0);
    std::printf("draws %lld, expected %.1f per number, least %lld, most %lld\n", draws, expected, least, most);
    std::printf("chi-square %.2f with %d degrees of freedom, p = %.4f: %s at 99%% confidence\n", chiSquare,
                freedom, p, p >= 0.01 ? "uniform" : "NOT uniform");
    // A bench reports; one draw in a hundred of a fair generator lands
    // below 0.01, so the verdict is read, not turned into a failure.
    return 0;
}
