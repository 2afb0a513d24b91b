/*
 * Sets up the equalizer and seven other filters at 48 kHz and gathers their curves as borrowed
 * pointers. A second loop then asks the class registry for a new object by each curve's type id
 * and compares the ids. The filters own the curves, so they have to live until that loop ends.
 */
#include "filters/eq/CSimpleEQ.h"
#include "filters/tests/SlotFilterHarness.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "math/IFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Filters;
using namespace Orvik::Audio::DSP::Testing;
using Orvik::Math::IFunction;
using Orvik::Runtime::TTypeIdentity;

// The curves the equalizer publishes, its response function and the member
// curves that response multiplies can all be stored and created again by
// class.
TEST(FiltersRegistrations, EveryCurveOfTheEqualizerIsCreatableByClass)
{
    // The plain pointer stays usable after the vector takes ownership, and gives access to the
    // response function.
    auto* eq = new CSimpleEQ();
    std::vector<std::unique_ptr<IFilter>> filters;
    filters.emplace_back(eq);
    filters.emplace_back(new CGain({2, -40.0, 40.0, "%+.1f"}));
    filters.emplace_back(new CButterworthHighPassFilter(2, 20));
    filters.emplace_back(new CLowShelfFilter(2));
    filters.emplace_back(new CPeakFilter(2));
    filters.emplace_back(new CHighShelfFilter(2));
    filters.emplace_back(new CButterworthLowPassFilter(2, 20));
    filters.emplace_back(new CConvolver(2));
    // The response function is added by hand, next to the curves collected through the general
    // filter interface.
    std::vector<const IFunction*> curves = {&eq->GetResponseFunction()};
    for (const std::unique_ptr<IFilter>& filter : filters)
    {
        SetUpFilter(*filter, 48000.0);
        CParamSnapshots snapshots(*filter);
        // The output data is updated before the curves are read, so they reflect the values
        // applied by the snapshots.
        filter->UpdateOutputData();
        const auto& values = filter->GetOutputCurvesValues();
        for (int i = 0; i < values.GetCount(); ++i)
        {
            curves.push_back(&values.GetAt(i));
        }
    }
    for (const IFunction* curve : curves)
    {
        SCOPED_TRACE(curve->GetTypeId());
        std::unique_ptr<IFunction> created(static_cast<IFunction*>(
            Orvik::Runtime::CreateRegisteredObject(curve->GetTypeId(), TTypeIdentity<IFunction>::Id)));
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->GetTypeId(), curve->GetTypeId());
    }
}
} // namespace
