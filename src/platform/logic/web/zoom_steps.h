#pragma once

#include <vector>

// The zoom factors a page goes through, Chromium's own steps from 25 % to 500 %.
namespace ZoomSteps {
const std::vector<double>& factors();
// The next step up or down from factor, which need not be a step itself; the ends stay put.
double larger(double factor);
double smaller(double factor);
// The step nearest to factor, for a value read back from a file a person may have edited.
double nearest(double factor);
} // namespace ZoomSteps
