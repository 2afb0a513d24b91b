#pragma once

#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/abi/IEditController.h"

#include <atomic>

namespace Orvik::Audio::VST3Host
{
class CVST3AudioProcessor;

// What the plug-in's controller reports to the host: an edited value
// reaches the processor's value cache and the model parameter, an edit
// gesture the parameter's capture bracket. Detached, it does nothing. The
// unit and group-edit notices are taken and ignored.
class CVST3ComponentHandler
    : public TVST3Object<OrvikExt::VST3::IComponentHandler, OrvikExt::VST3::IComponentHandler2,
                         OrvikExt::VST3::IUnitHandler>
{
public:
    explicit CVST3ComponentHandler(CVST3AudioProcessor& processor) : m_processor(&processor) {}

    OrvikExt::VST3::tresult beginEdit(OrvikExt::VST3::ParamID id) override;
    OrvikExt::VST3::tresult performEdit(OrvikExt::VST3::ParamID id,
                                        OrvikExt::VST3::ParamValue value) override;
    OrvikExt::VST3::tresult endEdit(OrvikExt::VST3::ParamID id) override;
    OrvikExt::VST3::tresult restartComponent(OrvikExt::VST3::int32) override
    {
        return OrvikExt::VST3::kResultOk;
    }

    OrvikExt::VST3::tresult setDirty(OrvikExt::VST3::TBool) override { return OrvikExt::VST3::kResultOk; }
    OrvikExt::VST3::tresult requestOpenEditor(OrvikExt::VST3::FIDString) override
    {
        return OrvikExt::VST3::kNotImplemented;
    }
    OrvikExt::VST3::tresult startGroupEdit() override { return OrvikExt::VST3::kResultOk; }
    OrvikExt::VST3::tresult finishGroupEdit() override { return OrvikExt::VST3::kResultOk; }
    OrvikExt::VST3::tresult notifyUnitSelection(OrvikExt::VST3::int32) override
    {
        return OrvikExt::VST3::kResultOk;
    }
    OrvikExt::VST3::tresult notifyProgramListChange(OrvikExt::VST3::int32, OrvikExt::VST3::int32) override
    {
        return OrvikExt::VST3::kResultOk;
    }

    void Detach() { m_processor.store(nullptr); }

private:
    std::atomic<CVST3AudioProcessor*> m_processor;
};
} // namespace Orvik::Audio::VST3Host
