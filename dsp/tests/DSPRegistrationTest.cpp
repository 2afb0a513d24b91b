/*
 * Checks which class and interface pairs the runtime registry knows once the DSP library and the
 * math layer under it are registered. The tests look pairs up with IsClassRegistered, then create
 * objects by the same two ids and question them through the interface they were asked for. A pair
 * that was not registered has to give a null pointer instead of an object. Created objects are
 * also compared with default-built ones or queried, so a registration that builds the wrong class
 * shows up as well.
 */
#include "dsp/CAudioDataCurve.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "dsp/CAudioFilePropertyLoader.h"
#include "dsp/CAudioFilePropertySaver.h"
#include "dsp/CDSPAudioDataPropertyValue.h"
#include "dsp/CFunctionMTRefCountProxy.h"
#include "dsp/CMIDIRoutingTable.h"
#include "dsp/ISampleRate.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "datamodel/objects/IDynamicPropertyValueSaver.h"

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
    // The static_cast has no run-time check, so the interface id passed in must name the same type
    // as the cast. The unique_ptr then owns the new object.
    std::unique_ptr<IDynamicPropertyValue> value(
        static_cast<IDynamicPropertyValue*>(Orvik::Runtime::CreateRegisteredObject(
            TTypeIdentity<CMIDIRoutingTable>::Id, TTypeIdentity<IDynamicPropertyValue>::Id)));
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->GetTypeId(), TTypeIdentity<CMIDIRoutingTable>::Id);
    CMIDIRoutingTable table;
    // Equality with a fresh local table shows that the created one starts in the default state.
    // Adding a connection to the local table alone must break it, so IsEqual really compares
    // content.
    EXPECT_TRUE(value->IsEqual(table));
    table.AddConnection({0, 1, 1, 0, 0});
    EXPECT_FALSE(value->IsEqual(table));
    // The class exists, but not under this interface id: the lookup needs the exact pair.
    EXPECT_EQ(Orvik::Runtime::CreateRegisteredObject(TTypeIdentity<CMIDIRoutingTable>::Id,
                                                     TTypeIdentity<Orvik::Runtime::IDynamicObject>::Id),
              nullptr);
}
TEST(DSPRegistrations, TheAudioDataClassesAreCreatedUnderTheirInterfaces)
{
    using namespace Orvik::Audio;
    using namespace Orvik::DataModel::Objects;
    using Orvik::Math::IFunction;
    struct SRow
    {
        const char* classId;
        const char* interfaceId;
    };
    const SRow rows[] = {
        {TTypeIdentity<CAudioDataCurve>::Id, TTypeIdentity<IFunction>::Id},
        {TTypeIdentity<Orvik::Math::CFunctionMTRefCountProxy>::Id, TTypeIdentity<IFunction>::Id},
        {TTypeIdentity<CAudioDataPropertyValue>::Id, TTypeIdentity<IDynamicPropertyValue>::Id},
        {TTypeIdentity<CDSPAudioDataPropertyValue>::Id, TTypeIdentity<IDynamicPropertyValue>::Id},
        {TTypeIdentity<CAudioFilePropertyLoader>::Id, TTypeIdentity<IDynamicPropertyValueLoader>::Id},
        {TTypeIdentity<CAudioFilePropertyLoaderNoResample>::Id,
         TTypeIdentity<IDynamicPropertyValueLoader>::Id},
        {TTypeIdentity<CAudioFilePropertySaver>::Id, TTypeIdentity<IDynamicPropertyValueSaver>::Id},
    };
    for (const SRow& row : rows)
    {
        // Adds the class id to a failure message, since the checks in the loop look alike for each
        // row.
        SCOPED_TRACE(row.classId);
        EXPECT_TRUE(IsClassRegistered(row.classId, row.interfaceId));
        EXPECT_EQ(Orvik::Runtime::CreateRegisteredObject(row.classId, TTypeIdentity<DSP::ISampleRate>::Id),
                  nullptr)
            << "only under its own interface";
    }

    // The default value holds no data and follows the processing rate.
    std::unique_ptr<IDynamicPropertyValue> value(
        static_cast<IDynamicPropertyValue*>(Orvik::Runtime::CreateRegisteredObject(
            TTypeIdentity<CAudioDataPropertyValue>::Id, TTypeIdentity<IDynamicPropertyValue>::Id)));
    ASSERT_NE(value, nullptr);
    // Without data the audio interface is withheld, while the sample rate can still be queried.
    EXPECT_EQ(value->GetInterface(TTypeIdentity<DSP::IAudioData>::Id), nullptr);
    EXPECT_NE(value->GetInterface(TTypeIdentity<DSP::ISampleRate>::Id), nullptr);
    std::unique_ptr<IFunction> curve(static_cast<IFunction*>(Orvik::Runtime::CreateRegisteredObject(
        TTypeIdentity<CAudioDataCurve>::Id, TTypeIdentity<IFunction>::Id)));
    ASSERT_NE(curve, nullptr);
    // A curve without data evaluates to zero instead of failing.
    EXPECT_EQ(curve->Evaluate(0.5), 0.0);
}
} // namespace
