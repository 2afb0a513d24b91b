#include "plugin/PluginRegistration.h"

#include <gtest/gtest.h>

namespace
{
// The test main has registered once already; a second registration (a
// second module initialiser in one process) must be harmless.
TEST(PluginRegistration, RegisteringAgainIsHarmless)
{
    EXPECT_NO_THROW(Orvik::Audio::Plugin::RegisterPluginClasses());
}
} // namespace
