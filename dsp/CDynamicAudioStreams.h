#pragma once

#include "dsp/CDynamicAudioStream.h"

#include "foundation/containers/IVector.h"
#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TEqualOperatorCopier.h"
#include "foundation/coreutilities/TDynamicCollection.h"

namespace Orvik::Audio::DSP
{
// The owned set of dynamic streams: the internal buffers of chains, the
// parallelizer, the bypass manager and the convolver. Resizing it copies the
// kept streams into fresh storage, so owners size it at set-up only.
using CDynamicAudioStreams = CoreUtilities::TDynamicCollection<
    CDynamicAudioStream, IAudioStream, Containers::IVector<IAudioStream>,
    Core::TDynamicVector<CDynamicAudioStream, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>;
} // namespace Orvik::Audio::DSP
