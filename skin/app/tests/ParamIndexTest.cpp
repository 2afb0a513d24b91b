#include "skin/app/gui_actions/ParamIndex.h"

#include "datamodel/objects/CCaptureParam.h"

#include <gtest/gtest.h>

namespace Orvik::AppEngine::GUIActions::Testing
{
// A skin may give an index parameter any range: values beyond int select
// nothing rather than being converted.
TEST(ParamIndex, TruncatesValuesWithinIntAndRefusesTheRest)
{
    DataModel::Objects::CCaptureParam param;
    param.GetWritableInfo().SetMin(-1e300);
    param.GetWritableInfo().SetMax(1e300);
    const struct
    {
        double value;
        int index;
    } rows[] = {{2.7, 2}, {0.0, 0}, {-0.6, 0}, {-3.2, -3}, {2147483647.0, 2147483647}, {2147483648.0, -1},
                {1e300, -1}, {-1e300, -1}};
    for (const auto& row : rows)
    {
        param.SetValue(row.value);
        EXPECT_EQ(ParamIndex(&param), row.index) << row.value;
    }
    EXPECT_EQ(ParamIndex(nullptr), -1);
}
} // namespace Orvik::AppEngine::GUIActions::Testing
