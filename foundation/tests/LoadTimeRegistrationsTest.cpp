/*
 * Checks the class registry as it stands after load, against a table of expected class and
 * interface pairs. For each row the tests read the factory's flag, query the registry by the two
 * ids, and create objects that are verified and freed by the row's own typed function. Further
 * tests cover pairs that must be absent and a repeated registration that must be turned down. The
 * registry is shared by the tests, so none of them may change what the others find.
 */
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/PrimitiveTypeIdentities.h"
#include "foundation/runtime/TStaticFactory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Orvik::Runtime::CreateRegisteredObject;
using Orvik::Runtime::IsClassRegistered;
using Orvik::Runtime::TStaticFactory;

// Checks that a created object is a zero value of its type, then frees it.
template <class T> bool IsZeroThenFree(void* object)
{
    // The registry returns untyped memory, so T must be the type that was really created, both for
    // this cast and for the delete.
    auto* value = static_cast<T*>(object);
    unsigned char zero[sizeof(T)] = {};
    // Compares bytes, not values, so a negative zero would fail although it equals zero. The
    // result is kept because the object is gone before the return.
    const bool isZero = std::memcmp(value, zero, sizeof(T)) == 0;
    delete value;
    return isZero;
}

// The flag is held by reference so that it is read when a test runs. A copy made while the table
// was set up could predate the registration.
struct Row
{
    const char* classId;
    const char* interfaceId;
    const bool& registered;
    bool (*isZeroThenFree)(void*);
};

// The registrations made at load by the libraries linked here, in order.
const Row kRows[] = {
    {"{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}", "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}",
     TStaticFactory<float, float>::registered, IsZeroThenFree<float>},
    {"{78341601-E4A6-4c98-88F4-79B2619C9AE1}", "{78341601-E4A6-4c98-88F4-79B2619C9AE1}",
     TStaticFactory<double, double>::registered, IsZeroThenFree<double>},
    {"{48317915-FFB3-43b3-BE98-21A9441D79C3}", "{48317915-FFB3-43b3-BE98-21A9441D79C3}",
     TStaticFactory<char, char>::registered, IsZeroThenFree<char>},
};

// The interface GUIDs under which classes are registered at load; a row's
// class is registered under no other of them.
const char* const kInterfaceIds[] = {
    "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}", // IFunction
    "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}", // IBinaryFunction
    "{EAD44198-7EE3-4880-BC12-476597EF40AA}", // IConstant
    "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}", // IDynamicPropertyValue
    "{B65A11D7-5588-436B-9418-4E0C965068B1}", // IDynamicPropertyValueLoader
    "{07868611-591A-4A07-8231-FCC096AFD03C}", // IDynamicPropertyValueSaver
    "{1CB9A905-C305-400d-8779-1D74B17255AB}", // IAudioPluginPropertyValue
    "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}", // CDataBuffer, under its own GUID
    "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}", // float
    "{78341601-E4A6-4c98-88F4-79B2619C9AE1}", // double
    "{48317915-FFB3-43b3-BE98-21A9441D79C3}", // char
};

// Tells whether a pair is an expected one. The ids are compared as exact text, including the case
// of their letters.
bool IsRow(const char* classId, const char* interfaceId)
{
    for (const Row& row : kRows)
    {
        if (std::strcmp(row.classId, classId) == 0 && std::strcmp(row.interfaceId, interfaceId) == 0)
        {
            return true;
        }
    }
    return false;
}

TEST(LoadTimeRegistrations, EveryRowIsRegisteredAndItsFlagKept)
{
    for (const Row& row : kRows)
    {
        EXPECT_TRUE(row.registered) << row.classId;
        EXPECT_TRUE(IsClassRegistered(row.classId, row.interfaceId)) << row.classId;
    }
}

TEST(LoadTimeRegistrations, NoRowClassIsRegisteredUnderAnotherInterface)
{
    for (const Row& row : kRows)
    {
        for (const char* interfaceId : kInterfaceIds)
        {
            // A row's own id is also in the interface list and must be skipped. With 3 rows and 11
            // interfaces, 33 pairs are visited and 30 are checked.
            if (!IsRow(row.classId, interfaceId))
            {
                EXPECT_FALSE(IsClassRegistered(row.classId, interfaceId))
                    << row.classId << " " << interfaceId;
                // Creating under a pair that is not registered gives null.
                EXPECT_EQ(CreateRegisteredObject(row.classId, interfaceId), nullptr);
            }
        }
    }
}

TEST(LoadTimeRegistrations, EveryRowCreatesANewObject)
{
    for (const Row& row : kRows)
    {
        void* first = CreateRegisteredObject(row.classId, row.interfaceId);
        // Both objects exist before either is freed; otherwise the allocator could reuse the
        // address and the two pointers might be equal.
        void* second = CreateRegisteredObject(row.classId, row.interfaceId);
        // Stops the test on null, since the row's function reads the object's bytes.
        ASSERT_NE(first, nullptr) << row.classId;
        ASSERT_NE(second, nullptr) << row.classId;
        EXPECT_NE(first, second);
        EXPECT_TRUE(row.isZeroThenFree(first)) << row.classId;
        EXPECT_TRUE(row.isZeroThenFree(second)) << row.classId;
    }
}

TEST(LoadTimeRegistrations, ALaterRegistrationOfARowIsRefused)
{
    const Row& row = kRows[0];
    // Offers a factory for double under the ids of the float row. False means that the earlier
    // entry stays in force.
    EXPECT_FALSE(Orvik::Runtime::RegisterStaticFactory(
        row.classId, row.interfaceId, Orvik::Runtime::TObjectFactory<double, double>::Instance()));
    // The object is read and freed as a float, which relies on the refused factory not having
    // taken over.
    EXPECT_TRUE(row.isZeroThenFree(CreateRegisteredObject(row.classId, row.interfaceId)));
}
} // namespace
