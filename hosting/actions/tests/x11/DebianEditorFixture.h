#pragma once

// Debian's VST 2 editors on the X server of $DISPLAY (run under xvfb-run -a):
// the fixture that skips without a server or without the module, and a skin
// slot that loads the module through its dialog.
#include "hosting/actions/CLoadAudioPluginAction.h"
#include "hosting/tests/SlotSkin.h"
#include "hosting/vst2/CVSTPluginPropertyLoader.h"
#include "hosting/vst2/VSTHostRegistration.h"

#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "gui/CWidgetAdapter.h"
#include "gui/IWidget.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/dialogs/IDialogRunner.h"
#include "windowing/x11/X11Backend.h"
#include "windowing/x11/tests/WindowPicture.h"

// The test framework first: Xlib defines None as a macro.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
struct EditorCase
{
    const char* name;
    const char* path;
    int width;
    int height;
};

using ModuleLoader = DataModel::Objects::IDynamicPropertyValueLoader;

// The plug-in property's metadata as a skin gives it: the VST 2 loader for
// ".so" files.
class CModuleLoaders : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        return CanCreate(name, interfaceId)
                   ? static_cast<ModuleLoader*>(new VSTHost::CVSTPluginPropertyLoader)
                   : nullptr;
    }
    bool CanCreate(const char* name, const char* interfaceId) const override
    {
        return std::strcmp(name, "so_file_loader") == 0 &&
               std::strcmp(interfaceId, Runtime::TTypeIdentity<ModuleLoader>::Id) == 0;
    }
    bool DestroyObject(void* object, const char*) const override
    {
        delete static_cast<ModuleLoader*>(object);
        return true;
    }
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
    IClonableNamedObjectsFactory* Clone() const override { return new CModuleLoaders; }
};

// The module dialog's user: chooses the path and notes the dialog's title.
class CModuleChooser : public wl::IDialogRunner
{
public:
    explicit CModuleChooser(std::string path) : m_path(std::move(path)) {}
    wl::DialogRunResult Run(const std::vector<std::string>& arguments) override
    {
        for (const std::string& argument : arguments)
        {
            if (argument.rfind("--title=", 0) == 0)
            {
                titles.push_back(argument.substr(8));
            }
        }
        return {wl::DialogRunResult::Outcome::Chosen, m_path};
    }
    std::vector<std::string> titles;

private:
    std::string m_path;
};

// One plug-in slot of a skin: its objects, the skin's window as the widget
// and the show-editor parameter "show".
class CSlotObjects : public AppEngine::IAppModelConnect
{
public:
    explicit CSlotObjects(GUI::IWidget* widget)
    {
        slot.plugin.GetWritableInfo().SetMetaData(&loaders);
        show.GetWritableInfo().SetMax(1.0);
        Add("orvikUI.widget", widget, GUI::IWidget::kInterfaceId);
        Add("show", static_cast<DataModel::ICaptureParam*>(&show),
            Runtime::TTypeIdentity<DataModel::ICaptureParam>::Id);
    }
    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        const auto found = m_objects.find(identifier);
        return found != m_objects.end() ? found->second.get() : slot.FindModelObject(identifier);
    }
    System::IThreadInvoker* GetThreadInvoker() override { return slot.GetThreadInvoker(); }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    CModuleLoaders loaders;
    CSlotSkin slot;
    DataModel::Objects::CCaptureParam show;

private:
    template <class I> void Add(const char* name, I* view, const char* id)
    {
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddView(view, false, id);
        m_objects[name] = std::move(object);
    }

    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> m_objects;
};

// A skin's window with one plug-in slot whose module dialog chooses the
// path; the slot shows the editor ("show") with the prefix "Slot 1: ".
class CSkinWithSlot
{
public:
    explicit CSkinWithSlot(const char* path)
    {
        // The module formats of the dialogs, entered as the module's start-up does.
        static const bool registered = (VSTHost::RegisterVSTHostClasses(), true);
        (void)registered;
        wl::WNDCLASSEX hostClass;
        hostClass.lpfnWndProc = &wl::DefWindowProc;
        hostClass.lpszClassName = "SlotSkinWindow";
        wl::RegisterClassEx(&hostClass);
        host = wl::CreateWindowEx(0, "SlotSkinWindow", "Skin", wl::WS_OVERLAPPEDWINDOW | wl::WS_VISIBLE, 100,
                                  100, 500, 300, nullptr, nullptr, nullptr, nullptr);
        chooser = std::make_shared<CModuleChooser>(path);
        wl::SetDialogRunner(chooser);
        objects = std::make_unique<CSlotObjects>(GUI::CWidgetAdapter::GetOrCreate(host));
        CAttributes attributes = SlotAttributes();
        attributes["plugin_show_editor_param_id"] = "show";
        attributes["display_prefix"] = "Slot 1: ";
        action = MakeSlot(attributes);
        action->Connect(*objects);
    }
    ~CSkinWithSlot()
    {
        action->Disconnect();
        action.reset();
        objects.reset();
        wl::SetDialogRunner(nullptr);
        wl::DestroyWindow(host);
    }
    CSkinWithSlot(const CSkinWithSlot&) = delete;
    CSkinWithSlot& operator=(const CSkinWithSlot&) = delete;

    wl::HWND host = nullptr;
    std::shared_ptr<CModuleChooser> chooser;
    std::unique_ptr<CSlotObjects> objects;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

// Skips without the case's module or without an X server; the layer runs on
// the X11 back-end meanwhile.
class CDebianEditorTest : public ::testing::TestWithParam<EditorCase>
{
protected:
    void SetUp() override
    {
        if (access(GetParam().path, R_OK) != 0)
        {
            GTEST_SKIP() << GetParam().path << " is not installed";
        }
        m_x = XOpenDisplay(nullptr);
        if (m_x == nullptr)
        {
            GTEST_SKIP() << "no X server: run under xvfb-run -a";
        }
        m_awareness = wl::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        wl::AcquireLayer();
        m_layer = true;
        ASSERT_TRUE(wl::x11::UseX11Backend());
    }

    void TearDown() override
    {
        if (m_layer)
        {
            wl::ReleaseLayer();
            wl::SetThreadDpiAwarenessContext(m_awareness);
        }
        if (m_x != nullptr)
        {
            XCloseDisplay(m_x);
        }
    }

    // Pumps the thread (the window's timers run the editor's idle calls)
    // until the condition holds or the time passed (by default a watchdog
    // far above any machine's pace).
    static bool PumpUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(120))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            wl::PumpPending(20);
            if (condition())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The X children of the window's own X window, as the server sees them.
    unsigned ChildCount(unsigned long window)
    {
        XSync(m_x, False);
        Window rootWindow = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_x, window, &rootWindow, &parent, &children, &count) == 0)
        {
            return 0;
        }
        if (children != nullptr)
        {
            XFree(children);
        }
        return count;
    }

    // The window with the editor inside, as a PNG in the test output folder.
    void WritePicture(unsigned long window, const std::string& name, int width, int height)
    {
        EXPECT_TRUE(wl::testing::WriteWindowPicture(
            m_x, window, width, height, std::filesystem::current_path() / "hosting_actions_x11_output",
            name));
    }

private:
    Display* m_x = nullptr;
    wl::DPI_AWARENESS_CONTEXT m_awareness = nullptr;
    bool m_layer = false;
};
} // namespace Orvik::Audio::PluginHost::Testing
