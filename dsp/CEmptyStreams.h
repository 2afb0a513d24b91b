#pragma once

#include "dsp/CEmptyStream.h"

#include "foundation/containers/IVector.h"

namespace Orvik::Audio::DSP
{
// A list of count entries that all are one shared silent constant stream:
// the input list of a silent block, costing one value whatever its width.
class CEmptyStreams : public virtual Containers::IVector<IAudioStream>
{
public:
    CEmptyStreams(int count = 0, int length = 0) : m_count(count), m_stream(length) {}
    CEmptyStreams(const CEmptyStreams& other) = default;
    CEmptyStreams& operator=(const CEmptyStreams&) = delete;

    int GetCount() const override { return m_count; }
    const IAudioStream* GetAt(int) const override { return &m_stream; }
    IAudioStream* GetAt(int) override { return &m_stream; }

    void SetCount(int count) { m_count = count; }
    CEmptyStream& GetStream() { return m_stream; }

private:
    int m_count;
    CEmptyStream m_stream;
};
} // namespace Orvik::Audio::DSP
