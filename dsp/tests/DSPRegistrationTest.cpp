#include "dsp/CMIDIRoutingTable.h"

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "math/CConstantFunction.h"
#include "math/IFunction.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <gtest/gtest.h>

#include <memory>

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

TEST(DSPRegistrations, TheRoutingTableIsCreatedAsACustomPropertyValue)
{
    using Orvik::Audio::MIDI::CMIDIRoutingTable;
    using Orvik::DataModel::Objects::IDynamicPropertyValue;
    std::unique_ptr<IDynamicPropertyValue> value(
        static_cast<IDynamicPropertyValue*>(Orvik::Runtime::CreateRegisteredObject(
            TTypeIdentity<CMIDIRoutingTable>::Id, TTypeIdentity<IDynamicPropertyValue>::Id)));
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->GetTypeId(), TTypeIdentity<CMIDIRoutingTable>::Id);
    CMIDIRoutingTable table;
    EXPECT_TRUE(value->IsEqual(table));
    table.AddConnection({0, 1, 1, 0, 0});
    EXPECT_FALSE(value->IsEqual(table));
    EXPECT_EQ(Orvik::Runtime::CreateRegisteredObject(TTypeIdentity<CMIDIRoutingTable>::Id,
                                                     TTypeIdentity<Orvik::Runtime::IDynamicObject>::Id),
              nullptr);
}
} // namespace
