#pragma once

namespace Orvik::Audio::DSP
{
// The clock that decides when the output values of a filter are published.
class IOutputDataSync
{
public:
    // True when output values should be published now.
    virtual bool IsDue() const = 0;
    // Restarts the counting after a publication.
    virtual void Reset() = 0;
    // Publications per second.
    virtual void SetRefreshRate(double rate) = 0;
    virtual double GetRefreshRate() const = 0;
    virtual ~IOutputDataSync() = default;
};
} // namespace Orvik::Audio::DSP
