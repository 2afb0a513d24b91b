/*
 * Checks which interfaces a dynamic object offers for a model object and who deletes that model
 * object. The static type of the pointer handed to the builder chooses between the read-only and
 * the writable set of views, and the flag after it decides ownership. The tests query the result
 * by interface identifier and delete it themselves.
 */
#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/serialization/IValueSerializable.h"

#include "foundation/runtime/CDynamicObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Orvik::DataModel;
using namespace Orvik::DataModel::Objects;
using Orvik::Runtime::CDynamicObject;
using Orvik::Runtime::TTypeIdentity;

// Looks only at whether the lookup by identifier gives null, not at where the pointer leads.
template <class I> bool Offers(const CDynamicObject& object)
{
    return object.GetInterface(TTypeIdentity<I>::Id) != nullptr;
}

TEST(CDynamicObjectBuilderTest, ReadOnlyAndWritableParameterViews)
{
    CCaptureParam param;
    const CDynamicObjectBuilder builder;
    // One parameter stands behind both objects; only the casts differ. Neither owns it, and being
    // declared first it outlives both.
    const std::unique_ptr<CDynamicObject> readOnly(
        builder.CreateDynamicObject(static_cast<const IConstCaptureParam*>(&param), false));
    const std::unique_ptr<CDynamicObject> writable(
        builder.CreateDynamicObject(static_cast<ICaptureParam*>(&param), false));

    EXPECT_TRUE(Offers<IConstCaptureParam>(*readOnly));
    EXPECT_TRUE(Offers<Orvik::Serialization::IValueSerialize>(*readOnly));
    // A caller holding the read-only object must find no way to change the value, whether by the
    // writable view, by reading from a stream or by a capture.
    EXPECT_FALSE(Offers<ICaptureParam>(*readOnly));
    EXPECT_FALSE(Offers<Orvik::Serialization::IValueDeSerialize>(*readOnly));
    EXPECT_FALSE(Offers<Orvik::Core::ICapture>(*readOnly));

    for (bool offered :
         {Offers<ICaptureParam>(*writable), Offers<IConstCaptureParam>(*writable),
          Offers<Orvik::Core::ICapture>(*writable), Offers<Orvik::Core::IConstCapture>(*writable),
          Offers<Orvik::Core::IValueChangedEventProvider>(*writable), Offers<IConstObjectInfo>(*writable),
          Offers<Orvik::Serialization::IValueSerialize>(*writable),
          Offers<Orvik::Serialization::IValueSerializable>(*writable),
          Offers<Orvik::Serialization::IValueDeSerialize>(*writable)})
    {
        EXPECT_TRUE(offered);
    }
    // The address must be that of the ICaptureParam base itself, because a class with several
    // bases can have a different address for each.
    EXPECT_EQ(writable->GetInterface(TTypeIdentity<ICaptureParam>::Id), static_cast<ICaptureParam*>(&param));
}

TEST(CDynamicObjectBuilderTest, OwnershipOfTheModelObject)
{
    CCaptureParam borrowed;
    delete CDynamicObjectBuilder().CreateDynamicObject(static_cast<ICaptureParam*>(&borrowed), false);
    // Uses the parameter after its dynamic object is gone, which works only if the deletion left
    // it alone.
    borrowed.SetValue(1.0);

    // Owned through one entry only: the sanitizers see a double delete or a leak.
    delete CDynamicObjectBuilder().CreateDynamicObject(static_cast<ICaptureParam*>(new CCaptureParam()),
                                                       true);
    // A second kind of model object goes through the same ownership path by its own overload.
    delete CDynamicObjectBuilder().CreateDynamicObject(
        static_cast<ICaptureCustomProperty*>(new CCaptureCustomProperty()), true);
}
} // namespace
