/*
 * Checks, from a table of texts, that a dotted version becomes one integer counted in thousandths.
 */
#include "plugin/vst2/VendorVersion.h"

#include <gtest/gtest.h>

using OrvikExt::VSTPlugin::VendorVersionFromText;

namespace
{
TEST(VendorVersion, ScalesEachComponentIntoTheRemainingDecimalPlaces)
{
    // "1.2.3" gives 1000 + 200 + 30; a fifth component adds nothing, and null or empty text gives
    // 0.
    const std::pair<const char*, int> cases[] = {
        {"0.1", 100},      {"1.2.3", 1230},     {"1.25", 1250}, {"2", 2000},  {"1.05", 1050},
        {"1.2.3.4", 1234}, {"1.2.3.4.5", 1234}, {"", 0},        {nullptr, 0}, {"x.1", 100},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(VendorVersionFromText(text), expected) << (text ? text : "(null)");
}
} // namespace
