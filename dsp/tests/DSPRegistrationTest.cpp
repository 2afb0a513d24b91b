#include "math/CConstantFunction.h"
#include "math/IFunction.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <gtest/gtest.h>

namespace
{
using Orvik::Runtime::IsClassRegistered;
using Orvik::Runtime::TTypeIdentity;

// The DSP suite registers its libraries in layer order, as the module's
// initialiser does: the function objects that filters store are creatable.
TEST(DSPRegistrations, TheLowerLayersAreRegisteredBeforeTheFramework)
{
    EXPECT_TRUE(IsClassRegistered(TTypeIdentity<Orvik::Math::CConstantFunction>::Id,
                                  TTypeIdentity<Orvik::Math::IFunction>::Id));
}
} // namespace
