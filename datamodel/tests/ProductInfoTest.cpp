/*
 * Checks a product description whose texts may be null, how it is copied, and how many
 * notifications a copy sends to its listeners.
 */
#include "datamodel/objects/CProductInfo.h"
#include "datamodel/tests/NotificationCounter.h"

#include <gtest/gtest.h>

namespace
{
using Orvik::DataModel::Objects::CProductInfo;
using Orvik::DataModel::Testing::NotificationCounter;

TEST(ProductInfo, ShortNameFallsBackToTheName)
{
    const CProductInfo product("Vendor", "Reverb", "1.0", nullptr, "A reverb");
    EXPECT_STREQ(product.GetShortName(), "Reverb");
    EXPECT_STREQ(product.GetVendor(), "Vendor");
    EXPECT_STREQ(product.GetVersion(), "1.0");
    EXPECT_EQ(product.GetCopyright(), nullptr);
    // The cast picks the constructor that takes the interface instead of the class's own copy
    // constructor.
    const CProductInfo copy(static_cast<const Orvik::DataModel::Objects::IConstProductInfo&>(product));
    EXPECT_STREQ(copy.GetShortName(), "Reverb");
    EXPECT_STREQ(copy.GetDescription(), "A reverb");

    CProductInfo target("", nullptr, nullptr, nullptr, nullptr);
    // The source has no short name of its own, so what is copied is the fallback "Reverb"; a later
    // SetName therefore no longer shows through.
    target.CopyFrom(product);
    target.SetName("Other");
    EXPECT_STREQ(target.GetShortName(), "Reverb") << "the copied short name is stored";
}

TEST(ProductInfo, CopyFromNotifiesEvenForAnIdenticalProduct)
{
    const CProductInfo product("Vendor", "Reverb", "1.0", "(c)", "A reverb");
    CProductInfo target("Vendor", "Reverb", "1.0", "(c)", "A reverb");
    NotificationCounter counter(target.GetEventProvider());
    target.CopyFrom(product);
    EXPECT_EQ(counter.count, 6) << "description, copyright, name, short name, version, final";
    counter.count = 0;
    // Copying an object onto itself must not release a text before it has been read.
    target.CopyFrom(target);
    EXPECT_STREQ(target.GetCopyright(), "(c)");
    EXPECT_STREQ(target.GetVersion(), "1.0");
    EXPECT_EQ(counter.count, 5);
}
} // namespace
