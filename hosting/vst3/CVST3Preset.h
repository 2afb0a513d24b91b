#pragma once

#include "hosting/vst3/abi/IEditController.h"
#include "plugin/IPreset.h"

#include <string>

namespace Orvik::Audio::VST3Host
{
class CVST3Guard;

// One program of a hosted VST 3 plug-in: a value of its program-change
// parameter.
class CVST3Preset : public virtual Plugin::IPreset
{
public:
    CVST3Preset() = default;
    CVST3Preset(OrvikExt::VST3::ParamID id, double value, OrvikExt::VST3::IEditController* controller,
                OrvikExt::VST3::IComponentHandler* handler, CVST3Guard* guard, std::string name)
        : m_id(id), m_value(value), m_controller(controller), m_handler(handler), m_guard(guard),
          m_name(std::move(name))
    {
    }
    CVST3Preset(const CVST3Preset& other) = default;
    CVST3Preset& operator=(const CVST3Preset& other) = default;

    const char* GetName() const override { return m_name.c_str(); }
    // Sets the parameter in the controller, then reports the edit, so that
    // it reaches the processor.
    bool Load() override;

    OrvikExt::VST3::ParamID GetParameterID() const { return m_id; }
    double GetValue() const { return m_value; }

private:
    OrvikExt::VST3::ParamID m_id = OrvikExt::VST3::kNoParamId;
    double m_value = 0.0;
    OrvikExt::VST3::IEditController* m_controller = nullptr;
    OrvikExt::VST3::IComponentHandler* m_handler = nullptr;
    CVST3Guard* m_guard = nullptr;
    std::string m_name;
};
} // namespace Orvik::Audio::VST3Host
