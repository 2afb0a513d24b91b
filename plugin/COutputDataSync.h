#pragma once

#include "dsp/IOutputDataSync.h"

namespace Orvik::Audio::DSP
{
// Paces output publications by counting processed samples: due once the
// samples since the last publication reach the interval (sample rate /
// refresh rate). A fresh object, and a refresh rate of 0, is due at every
// check. Used by one thread at a time.
class COutputDataSync : public virtual IOutputDataSync
{
public:
    bool IsDue() const override { return m_elapsed >= m_interval; }
    void Reset() override { m_elapsed = 0; }
    void SetRefreshRate(double rate) override;
    double GetRefreshRate() const override { return m_refreshRate; }

    void AddSamples(int n) { m_elapsed += n; }
    // Also makes the next check due.
    void SetSampleRate(double rate);

private:
    int IntervalFor(double sampleRate) const;

    int m_elapsed = 0;
    int m_interval = 0;
    double m_refreshRate = 0.0;
    double m_sampleRate = 0.0;
};
} // namespace Orvik::Audio::DSP
