#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "datamodel/objects/IParamValueToText.h"
#include "foundation/core/CEventProvider.h"
#include "hosting/vst3/CVST3Guard.h"
#include "hosting/vst3/abi/IEditController.h"
#include "system/CMTEventProvider.h"

#include <atomic>
#include <string>

namespace Orvik::Audio::VST3Host
{
// One parameter of a hosted VST 3 plug-in as a model parameter. The model
// sees plain values; the controller and the value cache hold normalized
// ones. Controller calls run on the caller's thread through the guard.
// Detached, the adapter answers 0.0 or nothing and sets nothing.
class CVST3HostParamAdapter : public virtual DataModel::ICaptureParam
{
public:
    // Position = the normalized value of a plain value.
    class CVST3PositionMapper : public virtual DataModel::Objects::IParamPositionMapper
    {
    public:
        explicit CVST3PositionMapper(const CVST3HostParamAdapter& owner) : m_owner(owner) {}
        double ValueToPosition(double value) const override;
        double PositionToValue(double position) const override;
        CVST3PositionMapper* Clone() const override { return new CVST3PositionMapper(m_owner); }

    private:
        const CVST3HostParamAdapter& m_owner;
    };

    // The description: title and units of the parameter, range and texts
    // through the controller.
    class CVST3ParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                                  public virtual DataModel::Objects::IParamValueToText
    {
    public:
        explicit CVST3ParamInfoAdapter(const CVST3HostParamAdapter& owner) : m_owner(owner) {}
        CVST3ParamInfoAdapter(const CVST3ParamInfoAdapter& other);
        CVST3ParamInfoAdapter& operator=(const CVST3ParamInfoAdapter&) = delete;

        const char* GetName() const override { return m_name.c_str(); }
        const char* GetDescription() const override { return m_description.c_str(); }
        const Runtime::IClonableNamedObjectsFactory* GetMetaData() const override { return nullptr; }
        Core::IEventProvider& GetEventProvider() const override { return m_changed; }
        int GetType() const override;
        const char* GetUnit() const override { return m_unit.c_str(); }
        const DataModel::Objects::IParamValueToText& GetValueToText() const override { return *this; }
        const DataModel::Objects::IParamPositionMapper& GetPositionMapper() const override
        {
            return m_mapper;
        }
        double GetMin() const override;
        double GetDefaultValue() const override;
        double GetMax() const override;

        // The controller's text; when it refuses, the plain value printed.
        void ValueToText(double value, char*& text) const override;
        // False when the controller refuses the text.
        bool TextToValue(const char* text, double& value) const override;
        CVST3ParamInfoAdapter* Clone() const override { return new CVST3ParamInfoAdapter(*this); }

        void SetTexts(std::string name, std::string unit);

    private:
        const CVST3HostParamAdapter& m_owner;
        std::string m_unit;
        std::string m_name;
        std::string m_description;
        mutable Core::CEventProvider m_changed;
        CVST3PositionMapper m_mapper{m_owner};
    };

    CVST3HostParamAdapter() = default;
    CVST3HostParamAdapter(const CVST3HostParamAdapter&) = delete;
    CVST3HostParamAdapter& operator=(const CVST3HostParamAdapter&) = delete;

    // Binds the adapter to parameter index of the controller (may be null)
    // and reads its description; the value slot is its cache entry.
    void Init(OrvikExt::VST3::IEditController* controller, CVST3Guard& guard, int index,
              std::atomic<double>* valueSlot);
    // Forgets the controller and the cache entry.
    void Detach();

    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    double GetValue() const override;
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    bool IsCaptured() const override { return m_capturing.load() == 1; }
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_description; }
    char* GetValueAsText() const override;
    // A value the controller already holds changes nothing.
    void SetValue(double value) override;
    void BeginCapture() override;
    void EndCapture() override;
    void SetValueFromText(const char* text) override;

    // To the controller and the cache: no comparison, no event.
    void SetValueSilently(double value);
    // An edit reported by the plug-in: one value-changed event, none while
    // this adapter is itself setting the value.
    void OnEdited();

    int GetIndex() const { return m_index; }
    const OrvikExt::VST3::ParameterInfo& GetParameterInfo() const { return m_info; }

    // Controller conversions; 0.0 without a controller.
    double ToPlain(double normalized) const;
    double ToNormalized(double plain) const;
    OrvikExt::VST3::IEditController* GetController() const { return m_controller.load(); }
    CVST3Guard* GetGuard() const { return m_guard; }

private:
    void SetNormalized(OrvikExt::VST3::IEditController* controller, double normalized);

    int m_index = 0;
    OrvikExt::VST3::ParameterInfo m_info{};
    std::atomic<OrvikExt::VST3::IEditController*> m_controller{nullptr};
    CVST3Guard* m_guard = nullptr;
    System::CMTEventProvider m_valueChanged;
    System::CMTEventProvider m_beginCapture;
    System::CMTEventProvider m_endCapture;
    std::atomic<int> m_capturing{0};
    std::atomic<int> m_notifying{0};
    CVST3ParamInfoAdapter m_description{*this};
    std::atomic<std::atomic<double>*> m_valueSlot{nullptr};
};
} // namespace Orvik::Audio::VST3Host
