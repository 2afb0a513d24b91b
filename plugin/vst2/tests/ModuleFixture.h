/*
 * Gives a test a loaded module with an open effect, plus helpers that look up parameters, make
 * repeatable noise and sum energy. SetUp loads the module before the host opens it, and TearDown
 * goes the other way, since the effect's code must stay loaded until the effect is closed.
 */
#pragma once

#include "plugin/vst2/testhost/CVSTModule.h"
#include "plugin/vst2/testhost/CVSTTestHost.h"
#include "plugin/vst2/tests/TestModuleCopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
// The module copy, loaded for each test, and one host with an open effect.
class ModuleFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // A headless host: the module finds no display.
        unsetenv("DISPLAY");
        ASSERT_TRUE(m_module.Load(CTestModuleCopy::Path())) << m_module.GetError();
        ASSERT_TRUE(m_host.Open(m_module));
    }
    void TearDown() override
    {
        m_host.Close();
        EXPECT_TRUE(m_module.Unload());
    }

    std::int32_t Parameter(const char* name)
    {
        std::int32_t index = m_host.FindParameter(name);
        // A missing name fails the test without stopping it, so the caller can go on with a
        // negative index.
        EXPECT_GE(index, 0) << name;
        return index;
    }

    // Deterministic noise.
    static std::vector<float> Noise(std::size_t frames, std::uint32_t seed, float level)
    {
        std::vector<float> samples(frames);
        for (float& sample : samples)
        {
            // Unsigned arithmetic wraps at 32 bits, so a seed gives the same samples on each run.
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves 24 bits, which a float holds exactly; 0 becomes -level and 16777215
            // just under +level.
            sample = level * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
        return samples;
    }

    static double Energy(const std::vector<float>& samples)
    {
        double sum = 0.0;
        for (float sample : samples)
            sum += static_cast<double>(sample) * sample;
        return sum;
    }

    // Declared before the host, so it is destroyed after it.
    VSTHost::CVSTModule m_module;
    VSTHost::CVSTTestHost m_host;
};
} // namespace OrvikExt::VSTPlugin::Tests
