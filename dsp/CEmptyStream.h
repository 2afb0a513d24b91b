#pragma once

#include "dsp/IAudioStream.h"

namespace Orvik::Audio::DSP
{
// A constant stream (increment 0): every sample is value. Its silent flag is
// derived from the value, so a writer that stores a non-zero value makes it
// sound.
class CEmptyStream : public virtual IAudioStream
{
public:
    explicit CEmptyStream(int length = 0, float value = 0.0f) : value(value), length(length) {}
    CEmptyStream(const CEmptyStream& other) = default;
    CEmptyStream& operator=(const CEmptyStream& other) = default;

    float* GetSamples() override { return &value; }
    const float* GetConstSamples() const override { return &value; }
    int GetLength() const override { return length; }
    int GetIncrement() const override { return 0; }
    bool IsSilent() const override { return value == 0.0f; }
    // Setting the flag sets the value to 0; clearing it does nothing.
    void SetSilent(bool silent) override
    {
        if (silent)
        {
            value = 0.0f;
        }
    }

    float value;
    int length;
};
} // namespace Orvik::Audio::DSP
