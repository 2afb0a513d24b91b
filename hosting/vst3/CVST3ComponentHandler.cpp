#include "hosting/vst3/CVST3ComponentHandler.h"

#include "hosting/vst3/CVST3AudioProcessor.h"

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

tresult CVST3ComponentHandler::performEdit(ParamID id, ParamValue value)
{
    CVST3AudioProcessor* processor = m_processor.load();
    if (!processor)
        return kResultFalse;
    int index = processor->FindParameter(id);
    if (index < 0)
        return kInvalidArgument;
    processor->SetParameterValue(index, value);
    return kResultOk;
}
} // namespace Orvik::Audio::VST3Host
