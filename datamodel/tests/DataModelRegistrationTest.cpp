/*
 * Checks that the custom-property value types can be created from the class registry by their ids,
 * and that a class object factory makes its one class for the matching name and interface. Both
 * parts also ask with a foreign interface id and expect null. Created objects are released either
 * by a unique_ptr or by the factory that made them.
 */
#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "datamodel/objects/GenericPropertyValueWrapper.h"
#include "datamodel/objects/TClassObjectFactory.h"

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TStaticFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::Runtime::TTypeIdentity;

constexpr const char* kValueInterface = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";

template <class T> void ExpectRegisteredAsValue(const char* classId)
{
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((Orvik::Runtime::TStaticFactory<T, IDynamicPropertyValue>::registered)) << classId;
    std::unique_ptr<IDynamicPropertyValue> value(static_cast<IDynamicPropertyValue*>(
        Orvik::Runtime::CreateRegisteredObject(classId, kValueInterface)));
    // A failed assertion leaves just this helper, so the calls for the other types still run.
    ASSERT_NE(value, nullptr) << classId;
    // The id a value reports must equal the one it is registered under.
    EXPECT_STREQ(value->GetTypeId(), classId);
    EXPECT_EQ(Orvik::Runtime::CreateRegisteredObject(classId, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"),
              nullptr);
}

TEST(DataModelRegistration, RegistersTheCustomPropertyValues)
{
    ExpectRegisteredAsValue<CEmptyDynamicPropertyValue>("{161949FE-1A10-44e5-80F6-0B946CA65F5B}");
    ExpectRegisteredAsValue<GenericPropertyValueWrapper<Orvik::Math::IBinaryFunction>>(
        "{07CCE9DC-E06A-43B9-B552-9D297CC5ED98}");
    ExpectRegisteredAsValue<GenericPropertyValueWrapper<Orvik::Math::IFunction>>(
        "{60E838D9-DCCA-411A-ACB4-8467D45379C0}");
}

TEST(ClassObjectFactory, MakesItsClassForItsNameAndInterfaceOnly)
{
    const TClassObjectFactory<IDynamicPropertyValue, CEmptyDynamicPropertyValue> factory("empty");
    EXPECT_EQ(factory.Create("other", kValueInterface, nullptr), nullptr);
    EXPECT_EQ(factory.Create("empty", "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}", nullptr), nullptr);
    // A null name or interface id gives null like any other mismatch.
    EXPECT_EQ(factory.Create(nullptr, kValueInterface, nullptr), nullptr);
    EXPECT_EQ(factory.Create("empty", nullptr, nullptr), nullptr);
    void* object = factory.Create("empty", kValueInterface, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(factory.CanCreate("empty", kValueInterface));
    // Refusing a foreign interface must leave the object intact, because the next call destroys
    // it.
    EXPECT_FALSE(factory.DestroyObject(object, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"));
    EXPECT_TRUE(factory.DestroyObject(object, kValueInterface));

    const std::unique_ptr<Orvik::Runtime::IClonableNamedObjectsFactory> clone(factory.Clone());
    std::unique_ptr<Orvik::Containers::IConstValueIterator<const char*>> names(clone->GetNames());
    // The iterator is reset before its first use; it then gives the one name and is done.
    names->Reset();
    ASSERT_FALSE(names->IsDone());
    EXPECT_STREQ(names->GetValue(), "empty");
    names->Next();
    EXPECT_TRUE(names->IsDone());
    // The clone creates and destroys on its own, with the same name and interface.
    EXPECT_TRUE(clone->DestroyObject(clone->Create("empty", kValueInterface, nullptr), kValueInterface));
}
} // namespace
