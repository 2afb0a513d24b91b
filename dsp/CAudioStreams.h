#pragma once

#include "dsp/CAudioStream.h"

#include "foundation/containers/IVector.h"

namespace Orvik::Audio::DSP
{
// A list over a caller's array of CAudioStream records, owned or not. The
// plug-in core wraps the host's channel buffers in one for each block.
// GetAt does not test the index.
class CAudioStreams : public virtual Containers::IVector<IAudioStream>
{
public:
    // No array gives an empty list. Owned records are array-deleted with the list.
    CAudioStreams(int count = 0, CAudioStream* items = nullptr, bool ownsItems = false);
    CAudioStreams(const CAudioStreams&) = delete;
    CAudioStreams& operator=(const CAudioStreams&) = delete;
    ~CAudioStreams() override;

    int GetCount() const override { return m_count; }
    // Null when there is no array.
    const IAudioStream* GetAt(int index) const override;
    IAudioStream* GetAt(int index) override;

    CAudioStream* items;
    bool ownsItems;

private:
    int m_count;
};
} // namespace Orvik::Audio::DSP
