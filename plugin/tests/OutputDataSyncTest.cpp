#include "plugin/COutputDataSync.h"

#include <gtest/gtest.h>

namespace
{
using Orvik::Audio::DSP::COutputDataSync;

TEST(OutputDataSync, PacesPublicationsBySamples)
{
    COutputDataSync sync;
    EXPECT_TRUE(sync.IsDue());
    sync.SetRefreshRate(50.0);
    sync.SetSampleRate(44100.0);
    // Due at once after a new sample rate, then every 882 samples.
    EXPECT_TRUE(sync.IsDue());
    sync.Reset();
    sync.AddSamples(881);
    EXPECT_FALSE(sync.IsDue());
    sync.AddSamples(1);
    EXPECT_TRUE(sync.IsDue());
    EXPECT_EQ(sync.GetRefreshRate(), 50.0);
    // A refresh rate of 0: every check is due.
    sync.SetRefreshRate(0.0);
    sync.Reset();
    EXPECT_TRUE(sync.IsDue());
    // A rate whose interval exceeds the counter waits as long as the counter
    // can count.
    sync.SetRefreshRate(1e-9);
    sync.Reset();
    sync.AddSamples(1 << 30);
    EXPECT_FALSE(sync.IsDue());
}
} // namespace
