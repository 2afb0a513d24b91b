/*
 * Checks the string hashes against known values and against reference versions written out here.
 * ReferenceFnv1a gives the value expected from Fnv1a64 and CCharHash, and passing that through
 * ReferenceMix gives the one expected from CCharStringHash. A last test uses the hash in a real
 * map.
 */
#include "foundation/coreutilities/CCharStringHash.h"
#include "foundation/coreutilities/Fnv1a.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using Orvik::Core::CCharString;
using Orvik::CoreUtilities::CCharHash;
using Orvik::CoreUtilities::CCharStringHash;
using Orvik::CoreUtilities::Fnv1a64;

// Reference computations written out step by step.
std::uint64_t ReferenceFnv1a(const std::string& bytes)
{
    // This is also the hash of an empty text, as no round runs.
    std::uint64_t h = 14695981039346656037ULL;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // Without the cast to uint8_t, a byte such as 0xC3 could be sign-extended and alter the
        // upper bits.
        h = h ^ static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[i]));
        h = h * 1099511628211ULL;
    }
    return h;
}

std::uint64_t ReferenceMix(std::uint64_t h)
{
    // Since ~h is -h - 1, this equals h * 2097151 - 1 modulo 2^64.
    h = (h << 21) + (~h);
    h = h ^ (h >> 24);
    // 265 is 1 + 8 + 256, so this stands for h + (h << 3) + (h << 8).
    h = h * 265;
    h = h ^ (h >> 14);
    h = h * 21;
    h = h ^ (h >> 28);
    h = h * 2147483649ULL;
    return h;
}

TEST(StringHashFnv1a, MatchesKnownVectorsAndAReferenceLoop)
{
    EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ULL);
    // Checks the reference itself before it serves as the measure below.
    EXPECT_EQ(ReferenceFnv1a("a"), 0xaf63dc4c8601ec8cULL);
    for (const std::string& text :
         {std::string("Gain"), std::string("gain"), std::string("\xC3\xA9t\xC3\xA9\xFF"),
          std::string("{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}")})
    {
        EXPECT_EQ(Fnv1a64(text), ReferenceFnv1a(text)) << text;
        EXPECT_EQ(CCharHash()(text.c_str()), ReferenceFnv1a(text)) << text;
    }
}

TEST(StringHashCCharString, IsTheMixedFnv1aOfTheTextBytes)
{
    EXPECT_EQ(CCharStringHash()(CCharString("")), ReferenceMix(0xcbf29ce484222325ULL));
    // No text and "" compare equal, so they must hash alike to be one key.
    EXPECT_EQ(CCharStringHash()(CCharString()), ReferenceMix(0xcbf29ce484222325ULL));
    for (const char* text : {"a", "Gain", "gain", "\xC3\xA9t\xC3\xA9\xFF", "a longer name with spaces"})
    {
        EXPECT_EQ(CCharStringHash()(CCharString(text)), ReferenceMix(ReferenceFnv1a(text))) << text;
    }
    CCharString withZero("a");
    // The explicit length carries the zero byte in; the hash must cover all three bytes and not
    // stop after "a".
    withZero.Append("\0b", 2, false);
    EXPECT_EQ(CCharStringHash()(withZero), ReferenceMix(ReferenceFnv1a(std::string("a\0b", 3))));
}

TEST(StringHashCCharString, KeysAHashMap)
{
    std::unordered_map<CCharString, int, CCharStringHash> map;
    for (int i = 0; i < 200; ++i)
    {
        map[CCharString(("key" + std::to_string(i)).c_str())] = i;
    }
    EXPECT_EQ(map.size(), 200u);
    EXPECT_EQ(map.at(CCharString("key137")), 137);
    EXPECT_EQ(map.count(CCharString("key200")), 0u);
}
} // namespace
