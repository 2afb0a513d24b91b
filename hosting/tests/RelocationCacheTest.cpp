/*
 * Checks how a relocation cache, which maps one path to another, bounds its size, picks the entry
 * to drop and compares keys. Key makes numbered paths to fill a cache with, and Lookup turns a
 * miss into a visible string. Since a lookup that hits also renews its entry's age, the order of
 * reads and inserts within a test decides what is dropped next.
 */
#include "hosting/PluginRelocationCaches.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvik::Audio::PluginHost
{
namespace
{
Core::CCharString Key(int n)
{
    return Core::CCharString(("/gone/fx" + std::to_string(n) + ".so").c_str());
}

Core::CCharString Lookup(CPluginRelocationCache& cache, const Core::CCharString& key)
{
    // TryGet leaves its output alone on a miss, so getting this preset text back means the key is
    // not there.
    Core::CCharString found("unchanged");
    cache.TryGet(key, found);
    return found;
}

TEST(RelocationCache, TheLeastRecentlyUsedEntryGoesBeyondSixtyFour)
{
    const struct
    {
        const char* name;
        bool touchFirst;
        int evicted;
    } cases[] = {{"oldest evicted", false, 0}, {"a hit protects the oldest", true, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPluginRelocationCache cache;
        for (int n = 0; n < 64; ++n)
        {
            cache.Insert(Key(n), Key(n + 1000));
        }
        // With keys 0 to 63 in place, key 0 is the oldest. Reading it makes it the newest, so the
        // 65th insert drops key 1 instead.
        if (c.touchFirst)
        {
            EXPECT_STREQ(Lookup(cache, Key(0)).GetCString(), Key(1000).GetCString());
        }
        cache.Insert(Key(64), Key(1064));
        EXPECT_EQ(cache.GetCount(), 64U);
        EXPECT_STREQ(Lookup(cache, Key(c.evicted)).GetCString(), "unchanged");
        const int kept = c.evicted == 0 ? 1 : 0;
        EXPECT_STREQ(Lookup(cache, Key(kept)).GetCString(), Key(kept + 1000).GetCString());
        EXPECT_STREQ(Lookup(cache, Key(64)).GetCString(), Key(1064).GetCString());
    }
}

TEST(RelocationCache, InsertingAKnownKeyReplacesItsValueAndKeysAreCaseSensitive)
{
    CPluginRelocationCache cache;
    cache.Insert(Core::CCharString("/a/Fx.so"), Core::CCharString("/b/Fx.so"));
    cache.Insert(Core::CCharString("/a/Fx.so"), Core::CCharString("/c/Fx.so"));
    EXPECT_EQ(cache.GetCount(), 1U);
    EXPECT_STREQ(Lookup(cache, Core::CCharString("/a/Fx.so")).GetCString(), "/c/Fx.so");
    EXPECT_STREQ(Lookup(cache, Core::CCharString("/a/fx.so")).GetCString(), "unchanged");
}

TEST(RelocationCache, UnboundedCacheNeverPrunesAndElasticityDefersPruning)
{
    TRelocationCache<0> unbounded;
    // The first argument is the limit (0 for none), the second the excess allowed on top. With 2
    // and 1 three entries may stay, and the fourth insert cuts the count back to 2, not to 3.
    TRelocationCache<2, 1> elastic;
    for (int n = 0; n < 4; ++n)
    {
        unbounded.Insert(Key(n), Key(n));
        elastic.Insert(Key(n), Key(n));
        if (n == 2)
        {
            EXPECT_EQ(elastic.GetCount(), 3U);
        }
    }
    EXPECT_EQ(unbounded.GetCount(), 4U);
    EXPECT_EQ(elastic.GetCount(), 2U);
}

TEST(RelocationCache, TheVst2AndVst3CachesAreIndependent)
{
    const Core::CCharString key("/moved/shared-name.so");
    GetVSTRelocationCache().Insert(key, Core::CCharString("/found/shared-name.so"));
    EXPECT_STREQ(Lookup(GetVST3RelocationCache(), key).GetCString(), "unchanged");
    EXPECT_STREQ(Lookup(GetVSTRelocationCache(), key).GetCString(), "/found/shared-name.so");
}
} // namespace
} // namespace Orvik::Audio::PluginHost
