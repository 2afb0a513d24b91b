/*
 * Checks the type descriptions that give an interface its name and id, and the lookup that uses
 * them to find a view of an object. The first tests compare the texts and show that a type has a
 * single shared description. The lookup test registers an event provider with an object under the
 * id from its description and then asks for it by that same description.
 */
#include "foundation/runtime/TTypeInfo.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/TypedLookup.h"

#include "foundation/core/TOwnership.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Orvik::Core::IEventProvider;
using Orvik::Core::TOwnership;
using Orvik::Runtime::CDynamicObject;
using Orvik::Runtime::GetTypedInterface;
using Orvik::Runtime::IDynamicObject;
using Orvik::Runtime::IRTTypeInfo;
using Orvik::Runtime::TTypeInfo;

TEST(TypeInfo, GivesTheNamesAndGuidsOfTheInterfaces)
{
    struct Case
    {
        // A reference, so that the table refers to the shared instances and makes no copies of
        // them.
        const IRTTypeInfo& info;
        const char* name;
        const char* id;
    };
    const Case cases[] = {
        {TTypeInfo<IEventProvider>::Instance(), "IEventProvider", "{BC06277B-720E-490E-A863-C52138618F0B}"},
        {TTypeInfo<IDynamicObject>::Instance(), "Runtime::IDynamicObject",
         "{D8677D56-C42F-4831-BB39-F0F1036244A9}"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.info.GetName(), c.name);
        EXPECT_STREQ(c.info.GetTypeId(), c.id);
        // An id has 32 hexadecimal digits, four hyphens and two braces, together 38 characters.
        EXPECT_EQ(std::strlen(c.info.GetTypeId()), 38u);
    }
}

TEST(TypeInfo, HasOneInstancePerType)
{
    EXPECT_EQ(&TTypeInfo<IDynamicObject>::Instance(), &TTypeInfo<IDynamicObject>::Instance());
    // The two instances have unrelated types, so their addresses are compared as untyped pointers.
    EXPECT_NE(static_cast<const void*>(&TTypeInfo<IDynamicObject>::Instance()),
              static_cast<const void*>(&TTypeInfo<IEventProvider>::Instance()));
}

// A stand-in for the event provider view that a stored object offers.
class CNoEvents final : public IEventProvider
{
public:
    // The methods do nothing because the lookup test compares only the address of the object.
    void Connect(Orvik::Core::ICommand*) override {}
    void AddListener(Orvik::Core::ICommand*) override {}
    void RemoveAllOf(Orvik::Core::ICommand*) override {}
    void RemoveListener(Orvik::Core::ICommand*&, bool) override {}
};

TEST(TypedLookup, GivesTheObjectItselfOrTheWantedViewOrNothing)
{
    CNoEvents events;
    CDynamicObject object;
    // The false flag marks the provider as borrowed, since it lives on the stack. It is declared
    // before the object so that it is destroyed after it.
    ASSERT_TRUE(object.AddInterface(new TOwnership<IEventProvider>(&events, false),
                                    TTypeInfo<IEventProvider>::Instance().GetTypeId()));

    // The lookup returns an untyped pointer that callers cast back to the interface. The expected
    // value is therefore converted to the interface first; the address of the whole object could
    // differ from it.
    EXPECT_EQ(GetTypedInterface(object, TTypeInfo<IDynamicObject>::Instance()),
              static_cast<void*>(static_cast<IDynamicObject*>(&object)));
    EXPECT_EQ(GetTypedInterface(object, TTypeInfo<IEventProvider>::Instance()),
              static_cast<void*>(static_cast<IEventProvider*>(&events)));

    // An object with nothing registered gives null for an interface it doesn't implement itself.
    CDynamicObject empty;
    EXPECT_EQ(GetTypedInterface(empty, TTypeInfo<IEventProvider>::Instance()), nullptr);
}
} // namespace
