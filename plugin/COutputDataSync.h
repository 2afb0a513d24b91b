#pragma once

#include "dsp/IOutputDataSync.h"

#include <atomic>

namespace Orvik::Audio::DSP
{
// Paces output publications by counting processed samples: due once the
// samples since the last publication reach the interval (sample rate /
// refresh rate). A fresh object, and a refresh rate of 0, is due at every
// check. The audio side counts and resets while another thread may change
// the refresh rate: every field is an atomic, and nothing allocates or locks.
class COutputDataSync : public virtual IOutputDataSync
{
public:
    bool IsDue() const override { return m_elapsed.load() >= m_interval.load(); }
    void Reset() override { m_elapsed.store(0); }
    void SetRefreshRate(double rate) override;
    double GetRefreshRate() const override { return m_refreshRate.load(); }

    void AddSamples(int n) { m_elapsed.fetch_add(n); }
    // Also makes the next check due.
    void SetSampleRate(double rate);

private:
    int IntervalFor(double sampleRate) const;

    std::atomic<int> m_elapsed{0};
    std::atomic<int> m_interval{0};
    std::atomic<double> m_refreshRate{0.0};
    std::atomic<double> m_sampleRate{0.0};
};
} // namespace Orvik::Audio::DSP
