/*
 * Checks that CopyHostString cuts a text to a byte limit without splitting a UTF-8 character, and
 * always terminates it. The limit excludes the terminator, so the destination needs maxBytes + 1
 * bytes.
 */
#include "plugin/vst2/HostStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using OrvikExt::VSTPlugin::CopyHostString;

namespace
{
struct CopyCase
{
    const char* text;
    int maxBytes;
    const char* expected;
};

TEST(HostStrings, CopiesWithinTheBoundAtACharacterBoundaryAndTerminates)
{
    // "é" is two bytes, "€" three.
    const CopyCase cases[] = {
        {"Bypass", 23, "Bypass"},
        {"abcdef", 3, "abc"},
        {"ab\xC3\xA9", 3, "ab"},
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
        {"a\xE2\x82\xAC", 2, "a"},
        {"a\xE2\x82\xAC", 3, "a"},
        {"a\xE2\x82\xAC", 4, "a\xE2\x82\xAC"},
        {"", 5, ""},
        {nullptr, 5, ""},
        {"abc", 0, ""},
    };
    for (const CopyCase& c : cases)
    {
        char buffer[32];
        // The filler exposes stray writes. The terminator may land at index maxBytes at the
        // latest, so the byte after it must still be 'x'; with the largest limit, 23, that is
        // index 24 of 32.
        std::memset(buffer, 'x', sizeof(buffer));
        CopyHostString(buffer, c.text, c.maxBytes);
        EXPECT_STREQ(buffer, c.expected) << (c.text ? c.text : "(null)") << " / " << c.maxBytes;
        EXPECT_EQ(buffer[c.maxBytes + 1], 'x') << "wrote past the bound";
    }
}
} // namespace
