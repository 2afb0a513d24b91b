#pragma once

#include "dsp/IAudioStream.h"

#include "foundation/containers/IVector.h"
#include "foundation/containers/TVectorMapper.h"

namespace Orvik::Audio::DSP
{
// Presents streams of other lists as one list: entry i names a list and a
// stream in it. Chains, the parallelizer and the bypass manager size it at
// set-up and write its entries.
using CAudioStreamsMapper = Containers::TVectorMapper<IAudioStream, Containers::IVector<IAudioStream>>;
} // namespace Orvik::Audio::DSP
