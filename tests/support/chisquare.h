#pragma once

#include <cmath>
#include <limits>

// The chance that a chi-square variable with the given degrees of freedom
// reaches the statistic or more: the p-value of a chi-square test, shared
// by the randomness test and the candidates' bench (header only, so the
// bench need not build the tests' library).
//
// It is the regularised upper incomplete gamma function Q(k / 2, x2 / 2):
// a series below a + 1, a continued fraction (modified Lentz) above it.
inline double ChiSquarePValue(double statistic, double freedom)
{
    const double a = freedom / 2.0;
    const double x = statistic / 2.0;
    if (x <= 0.0)
        return 1.0;
    const double logPrefix = a * std::log(x) - x - std::lgamma(a);
    if (x < a + 1.0) {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n < 10000 && std::fabs(term) > std::fabs(sum) * 1e-15; ++n) {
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
    for (int i = 1; i < 10000; ++i) {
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
