/*
 * Moves one slot through the system clipboard as separate entries and rebuilds it from them.
 * Copying empties the clipboard once and then adds entry after entry. Pasting creates a value
 * apart from the slot, connects and fills it, and assigns it to the property only as the last
 * step, so a failed read leaves the old plug-in in place. Pasting with the map runs the plain
 * paste first, because the indices are checked against the parameters of the plug-in running
 * afterwards.
 */
#include "hosting/actions/CLoadAudioPluginAction.h"

#include "hosting/ConnectAudioObject.h"
#include "hosting/actions/CParamsMappingTable.h"
#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/actions/PluginSlotClipboard.h"
#include "hosting/actions/SlotValue.h"

#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"
#include "foundation/containers/IConstValueIterator.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/serialization/CObjectClipboard.h"
#include "gui/IWidget.h"
#include "gui/MessageBoxes.h"
#include "gui/dragdrop/IClipboardDataProvider.h"
#include "gui/dragdrop/IClipboardDataReceiver.h"
#include "plugin/IAudioPlugin.h"
#include "plugin/IAudioProcessor.h"
#include "system/CClipboard.h"

#include <memory>
#include <string>
#include <vector>

// Copy, cut and paste of the slot: its plug-in value, custom name, assigned
// parameters and the skin's extra object travel through the clipboard.
namespace Orvik::Audio::PluginHost
{
namespace
{
constexpr const char* kValueKind = Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id;

// Null stands both for a missing property and for a value that does not answer to the table's type
// id, so callers test a single pointer.
const CParamsMappingTable* ClipMappingTableOf(const DataModel::ICaptureCustomProperty* property)
{
    return property != nullptr ? static_cast<const CParamsMappingTable*>(property->GetValue().GetInterface(
                                     Runtime::TTypeIdentity<CParamsMappingTable>::Id))
                               : nullptr;
}

void ProvideEveryFormat(GUI::IClipboardDataProvider& provider, System::IClipboard& clipboard)
{
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
        provider.CreateFormatsIterator());
    if (formats == nullptr)
    {
        return;
    }
    for (formats->Reset(); !formats->IsDone(); formats->Next())
    {
        provider.ProvideData(&clipboard, formats->GetValue());
    }
}
} // namespace

void CLoadAudioPluginAction::CopyPlugin()
{
    const IAudioPluginPropertyValue* value = PluginValueOf(m_pluginPropertyView);
    // An empty slot returns before Clear, so the clipboard keeps what it held.
    if (value == nullptr)
    {
        return;
    }
    System::IClipboard& clipboard = System::CClipboard::GetInstance();
    Serialization::CObjectClipboard objects(clipboard);
    // Clearing has to come first: the name, the map and the extra data join the plug-in in the
    // same clipboard contents, and a later clear would drop them.
    objects.Clear();
    objects.CopyTyped(*value, nullptr, kValueKind);
    if (m_pluginCustomNameString != nullptr && m_pluginCustomNameString->GetValue() != nullptr)
    {
        CopyPluginNameToClipboard(clipboard, m_pluginCustomNameString->GetValue());
    }
    if (const CParamsMappingTable* table = ClipMappingTableOf(m_paramMappingProperty))
    {
        std::vector<int> indices;
        for (int list = 0; list < table->GetCount(); ++list)
        {
            for (int entry = 0; entry < (*table)[list].GetCount(); ++entry)
            {
                const CParamsMappingTable::PluginParamIndex& mapped = (*table)[list][entry];
                // Only entries of this slot count. With m_pluginMappingIndex 2, the pair (2, 5)
                // adds 5, while (1, 5) and (2, -1) add nothing. A parameter found in two lists is
                // added twice.
                if (mapped.pluginPropIndex == m_pluginMappingIndex && mapped.paramIndex >= 0)
                {
                    indices.push_back(mapped.paramIndex);
                }
            }
        }
        if (!indices.empty())
        {
            CopyParamsMapToClipboard(clipboard, indices);
        }
    }
    if (m_extraDataProvider != nullptr)
    {
        ProvideEveryFormat(*m_extraDataProvider, clipboard);
    }
}

void CLoadAudioPluginAction::CutPlugin()
{
    CopyPlugin();
    RemovePlugin();
}

bool CLoadAudioPluginAction::CanPasteParamsMap() const
{
    Serialization::CObjectClipboard objects(System::CClipboard::GetInstance());
    return objects.CanPaste(kPluginParamsMapType, nullptr);
}

bool CLoadAudioPluginAction::CanPastePlugin() const
{
    Serialization::CObjectClipboard objects(System::CClipboard::GetInstance());
    return objects.CanCreateObject(kValueKind, nullptr);
}

void CLoadAudioPluginAction::PastePlugin()
{
    if (m_pluginProperty == nullptr)
    {
        return;
    }
    System::IClipboard& clipboard = System::CClipboard::GetInstance();
    // The size is checked before an object is created from the data. A size of 0 or one above
    // kMaxPluginClipSize ends the paste with the slot untouched.
    const std::size_t size = ClipEntrySize(clipboard, kValueKind, nullptr);
    if (size == 0 || size > kMaxPluginClipSize)
    {
        return;
    }
    Serialization::CObjectClipboard objects(clipboard);
    std::unique_ptr<IAudioPluginPropertyValue> pasted(
        static_cast<IAudioPluginPropertyValue*>(objects.CreateObject(kValueKind, kValueKind)));
    if (pasted == nullptr)
    {
        return;
    }
    // Pasting loads a new instance, perhaps of the module already in the slot.
    bool set = false;
    ReplaceWithEditorClosed(
        [&]
        {
            const DSP::CAudioInitSetup setup = FillAudioInitInfo();
            // Connecting precedes Paste, so the plug-in data is read into a value that already has
            // its audio setup and objects factory.
            ConnectAudioObject(static_cast<DataModel::Objects::IDynamicPropertyValue&>(*pasted),
                               m_pluginProperty->GetInfo().GetMetaData(), m_globalObjectsFactory, &setup);
            if (!objects.Paste(*pasted, nullptr, kValueKind))
            {
                return;
            }
            if (m_pluginPropertyLoadHandler != nullptr)
            {
                m_pluginPropertyLoadHandler->Attach(pasted.get());
            }
            MapParameter(-1);
            if (m_pluginCustomNameString != nullptr)
            {
                m_pluginCustomNameString->SetValue(ReadPluginNameFromClipboard(clipboard).c_str());
            }
            if (m_extraDataReceiver != nullptr)
            {
                m_extraDataReceiver->Receive(&clipboard);
            }
            // Setting the property can run change listeners, so the name and the extra data are
            // already in place by now.
            m_pluginProperty->SetValue(*pasted);
            set = true;
        });
    if (!set)
    {
        return;
    }
    // The state is read from the property again, not from the pasted object. A load still under
    // way or an editor already visible gets no report here.
    if (!IsStillLoading(m_pluginProperty->GetValue()) &&
        !(m_editorWindow != nullptr && m_editorWindow->IsVisible()))
    {
        ReportLoadError(true, true);
    }
}

void CLoadAudioPluginAction::PastePluginWithMap()
{
    PastePlugin();
    if (m_paramMappingProperty == nullptr)
    {
        return;
    }
    // The indices are outside data: only those of the pasted plug-in's
    // parameters are mapped.
    Plugin::IAudioProcessor* processor = GetRunningProcessor();
    const int paramCount = processor != nullptr ? processor->GetParams().GetCount() : 0;
    std::vector<int> indices;
    if (!ReadParamsMapFromClipboard(System::CClipboard::GetInstance(), paramCount, indices))
    {
        return;
    }
    m_paramMappingProperty->BeginCapture();
    const CParamsMappingTable* current = ClipMappingTableOf(m_paramMappingProperty);
    // Changes go into a copy, so listeners of the property see one finished table instead of a
    // step for each index.
    CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
    bool mappedAny = false;
    bool complete = true;
    for (const int index : indices)
    {
        // Mapping stops at the first index that finds no place. For 4, 7 and 9 with room for two,
        // 4 and 7 are still stored and the message follows.
        if (!MapParameterInTable(table, index))
        {
            complete = false;
            break;
        }
        mappedAny = true;
    }
    if (mappedAny)
    {
        m_paramMappingProperty->SetValue(table);
    }
    // Leaving the loop by break makes sure that BeginCapture meets its EndCapture, and the capture
    // is over before the message box opens.
    m_paramMappingProperty->EndCapture();
    if (!complete && m_skinWidget != nullptr)
    {
        GUI::ShowErrorMessageBox(m_skinWidget->GetOwnerWindowHandle(),
                                 "Could not map all parameters: all controls are already assigned.",
                                 "Incomplete Parameter Mapping");
    }
}
} // namespace Orvik::Audio::PluginHost
