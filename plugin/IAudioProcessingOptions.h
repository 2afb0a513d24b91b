#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::Plugin
{
// Options of a hosted plug-in's processing, stored and copied with it.
class IAudioProcessingOptions
{
public:
    // True: never suspended while its input is silent.
    virtual void SetInfiniteTail(bool infinite) = 0;
    virtual bool IsInfiniteTail() const = 0;
    // In samples; -1 when not set.
    virtual void SetLatency(int latency) = 0;
    virtual int GetLatency() const = 0;
    virtual ~IAudioProcessingOptions() = default;
};
} // namespace Orvik::Audio::Plugin

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::Plugin::IAudioProcessingOptions>
{
    static constexpr const char* Name = "IAudioProcessingOptions";
    static constexpr const char* Id = "{CCD5643C-6A94-401C-97AB-8FDC61E96F56}";
};
} // namespace Orvik::Runtime
