/*
 * Passes the plug-in controller's edit calls on to the processor. Each call loads the processor
 * pointer once and works with that copy, so a Detach in between cannot turn it null halfway.
 * Gestures on unknown or non-automatable parameters are accepted without effect, while a value for
 * an unknown parameter is refused.
 */
#include "hosting/vst3/CVST3ComponentHandler.h"

#include "hosting/vst3/CVST3AudioProcessor.h"

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
// The capture of an automatable parameter, or null.
CVST3HostParamAdapter* FindCapture(CVST3AudioProcessor* processor, ParamID id)
{
    if (!processor)
        return nullptr;
    CVST3HostParamsAdapter& params = processor->GetParamsAdapter();
    return params.Find(params.FindAutomatableIndex(id));
}
} // namespace

tresult CVST3ComponentHandler::beginEdit(ParamID id)
{
    if (CVST3HostParamAdapter* capture = FindCapture(m_processor.load(), id))
        capture->BeginCapture();
    return kResultOk;
}

tresult CVST3ComponentHandler::performEdit(ParamID id, ParamValue value)
{
    CVST3AudioProcessor* processor = m_processor.load();
    if (!processor)
        return kResultFalse;
    // Any known parameter passes, automatable or not.
    if (processor->GetParamsAdapter().FindIndex(id) < 0)
        return kInvalidArgument;
    processor->OnParameterEdited(id, value);
    return kResultOk;
}

tresult CVST3ComponentHandler::endEdit(ParamID id)
{
    if (CVST3HostParamAdapter* capture = FindCapture(m_processor.load(), id))
        capture->EndCapture();
    return kResultOk;
}
} // namespace Orvik::Audio::VST3Host
