#include "skin/ui/tests/ScalingSkinRun.h"
#include "skin/ui/tests/ScalingSkinShapes.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/parser/tests/CFakeAppScriptEngine.h"
#include "testsupport/CAllocationCounter.h"

#include <array>
#include <string>
#include <string_view>

namespace Orvik::AppEngine::Testing
{
namespace
{
// The pointer moves' stage: a move hit-tests only the widgets under the
// pointer, so its cost does not grow with the copies at all.
constexpr std::size_t kMovesStage = 2;
static_assert(std::string_view(kScalingStages[kMovesStage]) == "50 moves");

// Each element kind 8, 16 and 32 times in the container, alone and beside
// other widgets and a collection: every stage's allocations grow at most
// 2.5 times per doubling (with a little slack for the fixed part), so no
// stage does per-copy work that grows with the copies, and the moves' do not
// grow.
class SkinScalingTest : public SkinWidgetTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(SkinScalingTest, EveryStageCostsAtMostTwoAndAHalfTimesPerDoubling)
{
    CFakeAppScriptEngineFactory engines;
    for (const CScalingElement& element : ScalingElements())
    {
        if (!Fits(element, GetParam()))
            continue;
        for (const bool beside : {false, true})
        {
            SCOPED_TRACE(std::string(element.name) + (beside ? " beside others" : " alone"));
            std::array<double, kScalingStages.size()> previous{};
            for (const int n : {8, 16, 32})
            {
                std::array<double, kScalingStages.size()> costs{};
                const bool ran = RunScalingSkin(
                    ScalingSkin(element, GetParam(), n, beside), top, &engines,
                    [](int, auto&& work)
                    { return static_cast<double>(TestSupport::CAllocationCounter::CountDuring(work)); },
                    costs);
                ASSERT_TRUE(ran) << n;
                for (std::size_t stage = 0; n > 8 && stage < costs.size(); ++stage)
                {
                    const double bound =
                        stage == kMovesStage ? previous[stage] : 2.5 * previous[stage] + 64.0;
                    EXPECT_LE(costs[stage], bound)
                        << kScalingStages[stage] << " at " << n << " after " << previous[stage];
                }
                previous = costs;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, SkinScalingTest, ::testing::ValuesIn(ScalingContainers()),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "sub-skin" ? std::string("subskin")
                                                                          : info.param;
                         });
} // namespace
} // namespace Orvik::AppEngine::Testing
