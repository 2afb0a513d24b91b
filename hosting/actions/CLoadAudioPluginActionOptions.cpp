/*
 * Carries out the option commands of a slot, each by the route its setting needs. Bypass and undo
 * tracking act at once on the processor, the slot's flag and their parameters. Settings kept in
 * the plug-in value are changed on a copy that then replaces the property's value, through
 * EditPluginValueCopy, or for editor scaling through RebuildPluginValue. The two oversampling
 * commands run that edit inside ReplaceWithEditorClosed. The colour command writes to three
 * component parameters while its dialog is open.
 */
#include "hosting/actions/CLoadAudioPluginAction.h"

#include "hosting/actions/SlotValue.h"

#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"
#include "foundation/core/CColor.h"
#include "gui/IWidget.h"
#include "gui/controls/CColorDialog.h"
#include "gui/controls/IColorDialogCallback.h"
#include "plugin/IAudioPlugin.h"
#include "plugin/IAudioProcessingOptions.h"
#include "plugin/IAudioProcessor.h"

#include <algorithm>
#include <memory>

// The slot's options: bypass, undo tracking, the processing options kept in
// the plug-in value, oversampling and the slot colour.
namespace Orvik::Audio::PluginHost
{
namespace
{
using DataModel::Objects::IDynamicPropertyValue;

// GetInterface returns an untyped pointer, so the cast is right only because the id asked for
// belongs to the same Interface. The result may be null, and callers test it.
template <class Interface> Interface* OptionValueAs(IDynamicPropertyValue& value)
{
    return static_cast<Interface*>(value.GetInterface(Runtime::TTypeIdentity<Interface>::Id));
}

template <class Interface> const Interface* OptionValueAs(const IDynamicPropertyValue& value)
{
    return static_cast<const Interface*>(value.GetInterface(Runtime::TTypeIdentity<Interface>::Id));
}

// A component value from 0 to 1 as a byte: scaled in single precision,
// limited and rounded half up.
unsigned char ComponentByte(double value)
{
    // Limiting comes before the cast, so the sum below stays between 0.5 and 255.5 and truncates
    // to a valid byte. For example, 0.5 gives 127.5, then 128.0 and so 128, while 1.0 gives 255.5
    // and so 255.
    const float scaled = std::clamp(static_cast<float>(value) * 255.0f, 0.0f, 255.0f);
    return static_cast<unsigned char>(scaled + 0.5f);
}
} // namespace

// Writes each colour the dialog shows into the component parameters that exist.
class CLoadAudioPluginAction::CColorCallback : public GUI::Dialogs::IColorDialogCallback
{
public:
    CColorCallback(DataModel::ICaptureParam* red, DataModel::ICaptureParam* green,
                   DataModel::ICaptureParam* blue)
        : m_components{red, green, blue}
    {
    }

    void OnColorChanged(const Core::CColor& color) override
    {
        // The inverse of ComponentByte: byte 128 becomes 128/255, about 0.502, which ComponentByte
        // turns back into 128.
        const unsigned char bytes[] = {color.red, color.green, color.blue};
        constexpr float kByteScale = 1.0f / 255.0f;
        for (int i = 0; i < 3; ++i)
        {
            if (m_components[i] != nullptr)
            {
                m_components[i]->SetValue(static_cast<double>(static_cast<float>(bytes[i]) * kByteScale));
            }
        }
    }

private:
    DataModel::ICaptureParam* m_components[3];
};

// The state that is flipped is the processor's own; the bypass parameter is only told the result,
// so a parameter that was out of step is brought back in line.
void CLoadAudioPluginAction::ToggleBypass()
{
    const IAudioPluginPropertyValue* value = PluginValueOf(m_pluginPropertyView);
    Plugin::IAudioPlugin* plugin = GetPropertyPlugin();
    if (plugin == nullptr || value->HasPluginFailed())
    {
        return;
    }
    Plugin::IAudioProcessor& processor = plugin->GetProcessor();
    const bool bypassed = processor.IsBypassed();
    processor.SetBypass(!bypassed);
    if (m_pluginBypassParam != nullptr)
    {
        // The flag was read before the switch, so the new state is its opposite: 1.0 now means
        // bypassed.
        m_pluginBypassParam->SetValue(bypassed ? 0.0 : 1.0);
    }
}

void CLoadAudioPluginAction::ToggleTrackUndo()
{
    const bool track = !m_trackUndo.load();
    m_trackUndo.store(track);
    SetParam(m_trackUndoParam, track ? 1.0 : 0.0);
}

// Lets change edit a clone of the property's value and stores the clone only when change returns
// true. On false the clone is dropped and the value is not set.
void CLoadAudioPluginAction::EditPluginValueCopy(const std::function<bool(IDynamicPropertyValue&)>& change)
{
    if (m_pluginProperty == nullptr)
    {
        return;
    }
    // The capture is closed below whether or not the copy is stored, so a change that declines
    // still leaves begin and end paired.
    m_pluginProperty->BeginCapture();
    const std::unique_ptr<IDynamicPropertyValue> copy(m_pluginProperty->GetValue().Clone());
    if (copy != nullptr && change(*copy))
    {
        if (m_pluginPropertyLoadHandler != nullptr)
        {
            // The load handler is attached before the copy is handed over, so it is already in
            // place when SetValue runs.
            m_pluginPropertyLoadHandler->Attach(copy.get());
        }
        m_pluginProperty->SetValue(*copy);
    }
    m_pluginProperty->EndCapture();
}

void CLoadAudioPluginAction::ToggleSuspendOnSilence()
{
    // Asking the current value first avoids opening a capture and cloning when the value has no
    // processing options.
    if (m_pluginProperty == nullptr ||
        OptionValueAs<Plugin::IAudioProcessingOptions>(m_pluginProperty->GetValue()) == nullptr)
    {
        return;
    }
    EditPluginValueCopy(
        [](IDynamicPropertyValue& copy)
        {
            // The options are looked up again in the copy, because a pointer taken from the
            // current value would change the original.
            auto* options = OptionValueAs<Plugin::IAudioProcessingOptions>(copy);
            if (options == nullptr)
            {
                return false;
            }
            // The option is kept as the infinite tail flag, so the toggle flips that flag.
            options->SetInfiniteTail(!options->IsInfiniteTail());
            return true;
        });
}

// A new oversampling reloads the plug-in in the copy.
void CLoadAudioPluginAction::SetOversamplingRatio(double ratio)
{
    ReplaceWithEditorClosed(
        [&]
        {
            EditPluginValueCopy(
                [ratio](IDynamicPropertyValue& copy)
                {
                    auto* value = OptionValueAs<IAudioPluginPropertyValue>(copy);
                    // Only the ratio changes; the quality is read from the same copy and passed
                    // back. A false result from SetOversampling leaves the property's value unset.
                    return value != nullptr && value->SetOversampling(ratio, value->GetOversamplingQuality());
                });
        });
}

void CLoadAudioPluginAction::SetOversamplingQuality(int quality)
{
    ReplaceWithEditorClosed(
        [&]
        {
            EditPluginValueCopy(
                [quality](IDynamicPropertyValue& copy)
                {
                    auto* value = OptionValueAs<IAudioPluginPropertyValue>(copy);
                    // The counterpart of the ratio change: a copy at ratio 2.0 that is given
                    // quality 3 gets SetOversampling(2.0, 3).
                    return value != nullptr && value->SetOversampling(value->GetOversamplingRatio(), quality);
                });
        });
}

void CLoadAudioPluginAction::ToggleAutoScaleEditor()
{
    if (m_pluginProperty == nullptr)
    {
        return;
    }
    const auto* scaling = OptionValueAs<IPluginEditorScaling>(m_pluginProperty->GetValue());
    if (scaling == nullptr)
    {
        return;
    }
    // The new state is worked out from the current value and captured by value, so it does not
    // depend on the state the rebuilt value starts with.
    const bool autoScale = !scaling->GetAutoScaleEditor();
    RebuildPluginValue(
        [autoScale](IDynamicPropertyValue& rebuilt)
        {
            auto* scaled = OptionValueAs<IPluginEditorScaling>(rebuilt);
            if (scaled == nullptr)
            {
                return false;
            }
            scaled->SetAutoScaleEditor(autoScale);
            return true;
        });
}

void CLoadAudioPluginAction::SelectPluginColor()
{
    DataModel::ICaptureParam* components[] = {m_colorRedParam, m_colorGreenParam, m_colorBlueParam};
    // With one component missing nothing is shown, so the code below can use the three pointers
    // without testing them.
    if (std::find(std::begin(components), std::end(components), nullptr) != std::end(components))
    {
        return;
    }
    const Core::CColor initial(ComponentByte(m_colorRedParam->GetValue()),
                               ComponentByte(m_colorGreenParam->GetValue()),
                               ComponentByte(m_colorBlueParam->GetValue()));
    GUI::Dialogs::CColorDialog dialog;
    dialog.SetInitialColor(&initial);
    // The captures open before the dialog and close after a possible restore, so the changes of
    // one visit to the dialog fall within one capture per component.
    for (DataModel::ICaptureParam* component : components)
    {
        component->BeginCapture();
    }
    CColorCallback callback(m_colorRedParam, m_colorGreenParam, m_colorBlueParam);
    if (!dialog.Show(m_skinWidget, &callback))
    {
        // A false result from Show puts the starting colour back over what the dialog wrote
        // meanwhile. It is restored in byte steps: 0.3 was read as 77 and returns as 77/255, about
        // 0.302.
        callback.OnColorChanged(initial);
    }
    for (DataModel::ICaptureParam* component : components)
    {
        component->EndCapture();
    }
}
} // namespace Orvik::Audio::PluginHost
