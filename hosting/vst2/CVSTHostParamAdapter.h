#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/CLinearPositionMapper.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamValueToText.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/core/CEventProvider.h"
#include "system/CMTEventProvider.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace OrvikExt::VSTPlugin
{
struct AEffect;
}

namespace Orvik::Audio::VSTHost
{
class CVSTEffectCaller;

// Texts from a hosted plug-in made valid UTF-8: a text that is not is taken
// as Windows-1252.
void MakeValidUTF8(std::string& text);

// One parameter of a hosted VST 2 effect as a model parameter over its
// normalized value (0 to 1). Values set here reach the effect and come back
// as automation through the host callback, which fires the value-changed
// event, as automation the effect sends itself does. No lock of its own:
// calls reach the effect on the caller's thread; the events may be used from
// any thread.
class CVSTHostParamAdapter : public virtual DataModel::ICaptureParam
{
public:
    using CHostCallback = std::intptr_t (*)(OrvikExt::VSTPlugin::AEffect*, std::int32_t, std::int32_t,
                                            std::intptr_t, void*, float);

    // The description: the effect's name and label, texts as percentages or
    // through the effect's display extension.
    class CVSTParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                                 public virtual DataModel::Objects::IParamValueToText
    {
    public:
        explicit CVSTParamInfoAdapter(const CVSTHostParamAdapter& owner) : m_owner(owner) {}
        CVSTParamInfoAdapter(const CVSTParamInfoAdapter& other);
        CVSTParamInfoAdapter& operator=(const CVSTParamInfoAdapter&) = delete;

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
        double GetMin() const override { return 0.0; }
        double GetDefaultValue() const override { return 0.0; }
        double GetMax() const override { return 1.0; }

        void ValueToText(double value, char*& text) const override;
        bool TextToValue(const char* text, double& value) const override;
        CVSTParamInfoAdapter* Clone() const override { return new CVSTParamInfoAdapter(*this); }

        // Reads the name and unit and probes the display extension.
        void Refresh();
        bool UsesPluginDisplay() const { return m_usePluginDisplay; }
        void SetUsePluginDisplay(bool use) { m_usePluginDisplay = use; }
        bool UsesPercentText() const { return m_percentText; }

    private:
        bool m_usePluginDisplay = false;
        const CVSTHostParamAdapter& m_owner;
        std::string m_unit;
        std::string m_name;
        std::string m_description;
        mutable Core::CEventProvider m_changed;
        DataModel::Objects::CLinearPositionMapper m_mapper{DataModel::Objects::kParamTypeReal, 0.0, 1.0};
        bool m_percentText = true;
    };

    CVSTHostParamAdapter() = default;
    CVSTHostParamAdapter(const CVSTHostParamAdapter&) = delete;
    CVSTHostParamAdapter& operator=(const CVSTHostParamAdapter&) = delete;

    // Binds the adapter to the effect's parameter and reads its texts.
    void Init(CVSTEffectCaller* effect, CHostCallback host, std::int32_t index);

    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    double GetValue() const override;
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    bool IsCaptured() const override { return m_capturing.load(); }
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override;
    // A value the effect already holds (as a float) changes nothing.
    void SetValue(double value) override;
    void BeginCapture() override;
    void EndCapture() override;
    // The effect's own reading first, else a percentage clamped to 0-1.
    void SetValueFromText(const char* text) override;

    void SetUsePluginDisplay(bool use);
    // Straight to the effect: no comparison, no host call, no event.
    void SetValueDirect(double value);
    // From the host callback.
    void OnAutomate() { m_valueChanged.Notify(); }
    void OnBeginEdit();
    void OnEndEdit();

    std::int32_t GetIndex() const { return m_index; }
    const std::string& GetLabel() const { return m_label; }
    CVSTEffectCaller* GetEffect() const { return m_effect; }

private:
    std::int32_t m_index = 0;
    CVSTEffectCaller* m_effect = nullptr;
    System::CMTEventProvider m_valueChanged;
    System::CMTEventProvider m_beginCapture;
    System::CMTEventProvider m_endCapture;
    // Set by the effect's gestures on its own threads, read on the GUI thread.
    std::atomic<bool> m_capturing{false};
    CHostCallback m_host = nullptr;
    CVSTParamInfoAdapter m_info{*this};
    std::string m_label;
};
} // namespace Orvik::Audio::VSTHost
