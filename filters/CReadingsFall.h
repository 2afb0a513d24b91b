#pragma once

#include <algorithm>

namespace Orvik::Audio::DSP::Filters
{
// The silent input that a display filter (a meter, an analyser) still
// processes after sound, so that its readings fall. Such a filter makes no
// sound, so this time is no tail: it reports none, and the host's tail is
// the audio's alone.
class CReadingsFall
{
public:
    // After a block with sound: the readings need this many samples to fall.
    void OnSound(int fallSamples) { m_left = fallSamples; }
    // After a silent block; checked before it is counted, as a tail is, so
    // the block that crosses the fall time is still processed.
    void OnSilence(int samples) { m_left = std::max(0, m_left - std::max(0, samples)); }
    void Reset() { m_left = 0; }
    bool Falling() const { return m_left > 0; }

private:
    int m_left = 0;
};
} // namespace Orvik::Audio::DSP::Filters
