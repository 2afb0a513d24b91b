#pragma once

#include "hosting/tests/SlotSkin.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "foundation/runtime/TStaticFactory.h"
#include "gui/CWidgetAdapter.h"
#include "gui/IWidget.h"
#include "gui/tests/GuiTestFixture.h"
#include "plugin/IPreset.h"
#include "system/CClipboard.h"
#include "windowing/dialogs/MessageBoxAnswers.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing::SlotCommands
{
// A preset that counts its loads.
class CCountedPreset : public Plugin::IPreset
{
public:
    explicit CCountedPreset(std::string name) : m_name(std::move(name)) {}
    const char* GetName() const override { return m_name.c_str(); }
    bool Load() override
    {
        ++loads;
        return true;
    }
    int loads = 0;

private:
    std::string m_name;
};

class CPresetList : public virtual Containers::IVector<Plugin::IPreset>
{
public:
    int GetCount() const override { return static_cast<int>(presets.size()); }
    const Plugin::IPreset* GetAt(int index) const override { return presets[index].get(); }
    Plugin::IPreset* GetAt(int index) override { return presets[index].get(); }
    std::vector<std::unique_ptr<CCountedPreset>> presets;
};

// A fake plug-in with eight parameters "p0" ... "p7" of its own and a
// preset list; the class registry makes it when a stored value loads.
class CParamsPlugin : public CFakePlugin
{
public:
    explicit CParamsPlugin(int params = 8) : m_params(params) { processor.params = &m_params; }
    Containers::IVector<Plugin::IPreset>& GetPresets() override { return presets; }
    void AddPresets(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            presets.presets.push_back(std::make_unique<CCountedPreset>("Preset " + std::to_string(i + 1)));
        }
    }
    CPresetList presets;

private:
    CHostedParams m_params;
};
} // namespace Orvik::Audio::PluginHost::Testing::SlotCommands

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::PluginHost::Testing::SlotCommands::CParamsPlugin>
{
    static constexpr const char* Name = "CParamsPlugin";
    static constexpr const char* Id = "{5C0B6E21-93A4-4C7E-8E51-1F2D3B4A6C79}";
};
} // namespace Orvik::Runtime

namespace Orvik::Audio::PluginHost::Testing::SlotCommands
{
inline const char* ParamsPluginId()
{
    return Runtime::TTypeIdentity<CParamsPlugin>::Id;
}

// A built-in value holding the plug-in.
inline std::unique_ptr<CBuiltInPluginPropertyValue> ValueOf(CParamsPlugin* plugin)
{
    auto value = std::make_unique<CBuiltInPluginPropertyValue>();
    value->AttachInstance(plugin, ParamsPluginId());
    return value;
}

// One slot's objects with those of the commands: the skin widget over a host
// window, the colour parameters "color.r", ".g", ".b", the show-editor
// parameter "show", the name string "slotname" and the parameter "extra"
// (0 to 1), a model object of its own.
class CCommandsSkin : public AppEngine::IAppModelConnect
{
public:
    explicit CCommandsSkin(GUI::IWidget* widget, int params = 8)
    {
        if (widget != nullptr)
        {
            Add("orvikUI.widget", widget, GUI::IWidget::kInterfaceId);
        }
        for (auto [id, param] : {std::pair{"color.r", &red}, std::pair{"color.g", &green},
                                 std::pair{"color.b", &blue}, std::pair{"show", &show}})
        {
            param->GetWritableInfo().SetMax(1.0);
            Add(id, static_cast<DataModel::ICaptureParam*>(param));
        }
        Add("slotname", static_cast<DataModel::ICaptureString*>(&slotName));
        extra.GetWritableInfo().SetMax(1.0);
        m_objects["extra"].reset(DataModel::CDynamicObjectBuilder().CreateDynamicObject(
            static_cast<DataModel::ICaptureParam*>(&extra), false));
        plugin = new CParamsPlugin(params);
        Put(*ValueOf(plugin));
    }

    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        const auto found = m_objects.find(identifier);
        return found != m_objects.end() ? found->second.get() : slot.FindModelObject(identifier);
    }
    System::IThreadInvoker* GetThreadInvoker() override { return slot.GetThreadInvoker(); }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    // Sets the slot's plug-in value inside one gesture.
    void Put(const DataModel::Objects::IDynamicPropertyValue& value)
    {
        slot.plugin.BeginCapture();
        slot.plugin.SetValue(value);
        slot.plugin.EndCapture();
    }
    // The plug-in value the slot holds, or null.
    const IAudioPluginPropertyValue* Value() const
    {
        return static_cast<const IAudioPluginPropertyValue*>(
            slot.plugin.GetValue().GetInterface(Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id));
    }
    // The parameters of each mapping control of the slot's plug-in.
    std::vector<std::vector<int>> Mapped() const
    {
        std::vector<std::vector<int>> lists;
        const CParamsMappingTable& table = slot.Table();
        for (int list = 0; list < table.GetCount(); ++list)
        {
            lists.emplace_back();
            for (int entry = 0; entry < table[list].GetCount(); ++entry)
            {
                lists.back().push_back(table[list][entry].paramIndex);
            }
        }
        return lists;
    }

    CSlotSkin slot;
    // The plug-in put in at construction (owned by its value).
    CParamsPlugin* plugin = nullptr;
    DataModel::Objects::CCaptureParam red;
    DataModel::Objects::CCaptureParam green;
    DataModel::Objects::CCaptureParam blue;
    DataModel::Objects::CCaptureParam show;
    DataModel::Objects::CCaptureString slotName;
    DataModel::Objects::CCaptureParam extra;

private:
    template <class I> void Add(const char* name, I* view, const char* id = Runtime::TTypeIdentity<I>::Id)
    {
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddView(view, false, id);
        m_objects[name] = std::move(object);
    }

    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> m_objects;
};

// Slot actions over CCommandsSkin objects on the headless back-end, with the
// system clipboard emptied around each test.
class SlotCommandsTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Runtime::TStaticFactory<CParamsPlugin, Plugin::IAudioPlugin>::Register();
        host = CreateTopLevel(400, 300, 600, 400);
        System::CClipboard::GetInstance().Clear();
    }

    void TearDown() override
    {
        actions.clear();
        skins.clear();
        System::CClipboard::GetInstance().Clear();
        wl::headless::Pump();
        while (wl::detail::TakeMessageBoxAnswer())
        {
        }
        GuiTest::TearDown();
    }

    GUI::IWidget* HostWidget() { return GUI::CWidgetAdapter::GetOrCreate(host); }

    // A new slot over a skin of its own, connected.
    CLoadAudioPluginAction& AddSlot(CAttributes extra = {}, bool withWidget = true, int params = 8)
    {
        skins.push_back(std::make_unique<CCommandsSkin>(withWidget ? HostWidget() : nullptr, params));
        CAttributes attributes = SlotAttributes();
        attributes["plugin_color_id"] = "color";
        attributes["plugin_show_editor_param_id"] = "show";
        attributes["plugin_name_string_id"] = "slotname";
        for (const auto& [name, value] : extra)
        {
            attributes[name] = value;
        }
        actions.push_back(MakeSlot(attributes, nullptr, nullptr, &log));
        actions.back()->Connect(*skins.back());
        return *actions.back();
    }
    CCommandsSkin& Skin(std::size_t index) { return *skins[index]; }

    wl::HWND host = nullptr;
    CSlotErrorLog log;
    std::vector<std::unique_ptr<CCommandsSkin>> skins;
    std::vector<std::unique_ptr<CLoadAudioPluginAction>> actions;
};
} // namespace Orvik::Audio::PluginHost::Testing::SlotCommands
