#pragma once

#include "dsp/ProcessContext.h"

namespace Orvik::Audio::DSP::Filters
{
// The unity path of the frame-based filters: the inputs copied to the
// outputs (further outputs repeat the last input), or silent outputs when
// the block has no inputs. Nothing without outputs.
void CopyInputsOrSilence(const ProcessContext& context);
} // namespace Orvik::Audio::DSP::Filters
