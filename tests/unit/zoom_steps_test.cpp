#include "case_name.h"
#include "web/zoom_steps.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>

namespace {
struct StepCase {
    const char* what;
    double from;
    double larger;
    double smaller;
};

const StepCase stepCases[] = {
    {"the page's own size", 1.0, 1.1, 0.9},
    {"a step of Chromium's", 1.25, 1.5, 1.1},
    {"a third, as a double only comes near it", 1.0 / 3, 0.5, 0.25},
    {"between two steps", 1.3, 1.5, 1.25},
    {"close to a step but for rounding", 1.1000001, 1.25, 1.0},
    {"the smallest stays put going down", 0.25, 1.0 / 3, 0.25},
    {"the largest stays put going up", 5.0, 5.0, 4.0},
    {"below the smallest", 0.1, 0.25, 0.25},
    {"above the largest", 9.0, 5.0, 5.0},
};

void PrintTo(const StepCase& step, std::ostream* out) {
    *out << step.what << " (from " << std::setprecision(10) << step.from << ')';
}

class ZoomStepCases : public testing::TestWithParam<StepCase> {};
} // namespace

TEST_P(ZoomStepCases, GoesToTheNextStepEachWay) {
    const StepCase& step = GetParam();
    EXPECT_DOUBLE_EQ(ZoomSteps::larger(step.from), step.larger);
    EXPECT_DOUBLE_EQ(ZoomSteps::smaller(step.from), step.smaller);
}

INSTANTIATE_TEST_SUITE_P(ZoomSteps, ZoomStepCases, testing::ValuesIn(stepCases),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return caseName(info.param.what);
                         });

TEST(ZoomSteps, RunFromAQuarterToFiveTimesInOrder) {
    const auto& steps = ZoomSteps::factors();
    ASSERT_FALSE(steps.empty());
    EXPECT_DOUBLE_EQ(steps.front(), 0.25);
    EXPECT_DOUBLE_EQ(steps.back(), 5.0);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_NE(std::find(steps.begin(), steps.end(), 1.0), steps.end());
}

TEST(ZoomSteps, AValueFromAnEditedFileSnapsToTheNearestStep) {
    EXPECT_DOUBLE_EQ(ZoomSteps::nearest(1.12), 1.1);
    EXPECT_DOUBLE_EQ(ZoomSteps::nearest(0.0), 0.25);
    EXPECT_DOUBLE_EQ(ZoomSteps::nearest(-3.0), 0.25);
    EXPECT_DOUBLE_EQ(ZoomSteps::nearest(1e300), 5.0);
    EXPECT_DOUBLE_EQ(ZoomSteps::nearest(std::numeric_limits<double>::quiet_NaN()), 1.0);
    EXPECT_DOUBLE_EQ(ZoomSteps::nearest(std::numeric_limits<double>::infinity()), 1.0);
}
