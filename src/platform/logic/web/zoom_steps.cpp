#include "web/zoom_steps.h"

#include <algorithm>
#include <cmath>

namespace {
// Factors read back or computed are close to a step rather than on it.
constexpr double Tolerance = 0.001;
} // namespace

namespace ZoomSteps {
const std::vector<double>& factors() {
    static const std::vector<double> steps = {0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 0.8,
                                              0.9,  1.0,     1.1, 1.25,    1.5,  1.75,
                                              2.0,  2.5,     3.0, 4.0,     5.0};
    return steps;
}

double larger(double factor) {
    for (double step : factors()) {
        if (step > factor + Tolerance)
            return step;
    }
    return factors().back();
}

double smaller(double factor) {
    const auto& steps = factors();
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (*step < factor - Tolerance)
            return *step;
    }
    return steps.front();
}

double nearest(double factor) {
    if (!std::isfinite(factor))
        return 1.0;
    // Far out of range, the distances to every step round to the same.
    factor = std::clamp(factor, factors().front(), factors().back());
    return *std::min_element(factors().begin(), factors().end(), [factor](double a, double b) {
        return std::abs(a - factor) < std::abs(b - factor);
    });
}
} // namespace ZoomSteps
