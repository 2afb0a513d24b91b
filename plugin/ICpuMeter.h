#pragma once

namespace Orvik::Audio::Plugin
{
// The processing load of the plug-in as the GUI shows it.
class ICpuMeter
{
public:
    // The smoothed load; 1.0 is the whole block time.
    virtual double GetCpuLoad() const = 0;
    // The held peak load.
    virtual double GetCpuPeak() const = 0;
    virtual ~ICpuMeter() = default;
};
} // namespace Orvik::Audio::Plugin
