// Debian's VST 2 editors shown in the plug-in editor window on the X server
// of $DISPLAY (run under xvfb-run -a). Skipped without a server or without
// the packages.
#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/tests/SlotSkin.h"
#include "hosting/vst2/CVSTPluginPropertyLoader.h"
#include "hosting/vst2/CVSTPluginPropertyValue.h"
#include "hosting/vst2/VSTHostRegistration.h"

#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "gui/CWidgetAdapter.h"
#include "gui/IWidget.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowClass.h"
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/dialogs/IDialogRunner.h"

#include "foundation/core/ICommand.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Layer.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Window.h"
#include "windowing/x11/X11Backend.h"
#include "windowing/x11/tests/SanitizerSuppressions.h"
#include "windowing/x11/tests/WindowPicture.h"

// The test framework first: Xlib defines None as a macro.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace Orvik::Audio;
using namespace Orvik::Audio::PluginHost;

namespace
{
struct EditorCase
{
    const char* name;
    const char* path;
    int width;
    int height;
};

class CCount : public Orvik::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

using Loader = Orvik::DataModel::Objects::IDynamicPropertyValueLoader;

// The plug-in property's metadata as a skin gives it: the VST 2 loader for
// ".so" files.
class CModuleLoaders : public virtual Orvik::Runtime::IClonableNamedObjectsFactory
{
public:
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        return CanCreate(name, interfaceId) ? static_cast<Loader*>(new VSTHost::CVSTPluginPropertyLoader)
                                            : nullptr;
    }
    bool CanCreate(const char* name, const char* interfaceId) const override
    {
        return std::strcmp(name, "so_file_loader") == 0 &&
               std::strcmp(interfaceId, Orvik::Runtime::TTypeIdentity<Loader>::Id) == 0;
    }
    bool DestroyObject(void* object, const char*) const override
    {
        delete static_cast<Loader*>(object);
        return true;
    }
    Orvik::Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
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
class CSlotObjects : public Orvik::AppEngine::IAppModelConnect
{
public:
    explicit CSlotObjects(Orvik::GUI::IWidget* widget)
    {
        slot.plugin.GetWritableInfo().SetMetaData(&loaders);
        show.GetWritableInfo().SetMax(1.0);
        Add("orvikUI.widget", widget, Orvik::GUI::IWidget::kInterfaceId);
        Add("show", static_cast<Orvik::DataModel::ICaptureParam*>(&show),
            Orvik::Runtime::TTypeIdentity<Orvik::DataModel::ICaptureParam>::Id);
    }
    Orvik::Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        const auto found = m_objects.find(identifier);
        return found != m_objects.end() ? found->second.get() : slot.FindModelObject(identifier);
    }
    Orvik::System::IThreadInvoker* GetThreadInvoker() override { return slot.GetThreadInvoker(); }
    Orvik::System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    CModuleLoaders loaders;
    PluginHost::Testing::CSlotSkin slot;
    Orvik::DataModel::Objects::CCaptureParam show;

private:
    template <class I> void Add(const char* name, I* view, const char* id)
    {
        auto object = std::make_unique<Orvik::Runtime::CDynamicObject>();
        object->AddView(view, false, id);
        m_objects[name] = std::move(object);
    }

    std::map<std::string, std::unique_ptr<Orvik::Runtime::CDynamicObject>> m_objects;
};

class PluginEditorWindowX11Test : public ::testing::TestWithParam<EditorCase>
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
} // namespace

TEST_P(PluginEditorWindowX11Test, TheWindowHoldsTheEditorAtItsSizeAndTheUserClosingItClosesTheEditor)
{
    const EditorCase& c = GetParam();
    auto value = std::make_unique<VSTHost::CVSTPluginPropertyValue>();
    ASSERT_TRUE(value->LoadPlugin(c.path, 0));
    Plugin::IPluginEditor* editor = nullptr;
    const DSP::IConstFilterProductInfo* info = nullptr;
    value->GetInstance()->Call(
        [&](Plugin::IAudioPlugin& plugin)
        {
            editor = plugin.GetEditor();
            info = &plugin.GetInfo();
        });
    ASSERT_NE(editor, nullptr);
    CCount closedByUser;
    {
        CPluginEditorWindow window(nullptr);
        window.GetUserClosedEvent().AddListener(&closedByUser);
        window.SetTitlePrefix("Slot 1 / ");
        for (int showing = 0; showing < 2; ++showing)
        {
            SCOPED_TRACE(showing);
            window.ShowEditor(editor, info, nullptr, false);
            const wl::HWND hwnd = window.GetNativeHandle();
            ASSERT_NE(hwnd, nullptr);
            ASSERT_TRUE(PumpUntil([&] { return window.IsEditorOpen(); }));
            const unsigned long native = wl::GetNativeWindowId(hwnd);
            EXPECT_TRUE(PumpUntil([&] { return ChildCount(native) == 1; })) << "the plug-in's X child";
            wl::RECT client{};
            wl::GetClientRect(hwnd, &client);
            EXPECT_EQ(client.right - client.left, c.width);
            EXPECT_EQ(client.bottom - client.top, c.height);
            char title[128] = {};
            wl::GetWindowText(hwnd, title, sizeof(title));
            EXPECT_EQ(std::string(title), std::string("Slot 1 / ") + info->GetName());
            if (showing == 0)
            {
                // An editor drawing with OpenGL loaded the drivers: they stay, so
                // that the sanitizers name what they find in them.
                wl::testing::PinGlDrivers();
                // Time to draw before the picture.
                PumpUntil([] { return false; }, std::chrono::milliseconds(1500));
                WritePicture(native, c.name, c.width, c.height);
            }
            wl::SendMessage(hwnd, wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
            EXPECT_EQ(wl::IsWindow(hwnd), 0);
            EXPECT_EQ(closedByUser.count, showing + 1);
            EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(0, 0)) << "the editor was closed";
        }
        window.GetUserClosedEvent().RemoveAllOf(&closedByUser);
    }
    value.reset();
}

TEST_P(PluginEditorWindowX11Test, ASkinSlotLoadsThePluginThroughTheModuleDialogAndShowsItsEditor)
{
    const EditorCase& c = GetParam();
    // The module formats of the dialogs, entered as the module's start-up does.
    static const bool registered = (VSTHost::RegisterVSTHostClasses(), true);
    ASSERT_TRUE(registered);
    wl::WNDCLASSEX hostClass;
    hostClass.lpfnWndProc = &wl::DefWindowProc;
    hostClass.lpszClassName = "SlotSkinWindow";
    wl::RegisterClassEx(&hostClass);
    const wl::HWND host =
        wl::CreateWindowEx(0, "SlotSkinWindow", "Skin", wl::WS_OVERLAPPEDWINDOW | wl::WS_VISIBLE, 100, 100,
                           500, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    auto chooser = std::make_shared<CModuleChooser>(c.path);
    wl::SetDialogRunner(chooser);
    auto objects = std::make_unique<CSlotObjects>(Orvik::GUI::CWidgetAdapter::GetOrCreate(host));
    PluginHost::Testing::CAttributes attributes = PluginHost::Testing::SlotAttributes();
    attributes["plugin_show_editor_param_id"] = "show";
    attributes["display_prefix"] = "Slot 1: ";
    auto action = PluginHost::Testing::MakeSlot(attributes);
    action->Connect(*objects);
    action->LoadVSTPlugin();
    EXPECT_EQ(chooser->titles, std::vector<std::string>{"Open VST (64-bit)"});
    ASSERT_NE(action->GetRunningPlugin(), nullptr);
    EXPECT_NE(action->GetRunningPlugin(), objects->slot.hosted.fake)
        << "the module replaced the slot's plug-in";
    EXPECT_EQ(objects->slot.loaded.GetValue(), 1.0);
    EXPECT_EQ(objects->show.GetValue(), 1.0) << "a module loaded from the dialog shows its editor";
    for (int showing = 0; showing < 2; ++showing)
    {
        SCOPED_TRACE(showing);
        CPluginEditorWindow* window = action->GetEditorWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return window->IsEditorOpen(); }));
        const wl::HWND hwnd = window->GetNativeHandle();
        const unsigned long native = wl::GetNativeWindowId(hwnd);
        EXPECT_TRUE(PumpUntil([&] { return ChildCount(native) == 1; })) << "the plug-in's X child";
        wl::RECT client{};
        wl::GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right - client.left, c.width);
        EXPECT_EQ(client.bottom - client.top, c.height);
        char title[128] = {};
        wl::GetWindowText(hwnd, title, sizeof(title));
        EXPECT_EQ(std::string(title).rfind("Slot 1: ", 0), 0u) << title;
        if (showing == 0)
        {
            wl::testing::PinGlDrivers();
            PumpUntil([] { return false; }, std::chrono::milliseconds(1500));
            WritePicture(native, std::string("slot_") + c.name, c.width, c.height);
        }
        // The user closes the window: the skin's parameter follows.
        wl::SendMessage(hwnd, wl::WM_SYSCOMMAND, wl::SC_CLOSE, 0);
        EXPECT_EQ(objects->show.GetValue(), 0.0);
        EXPECT_EQ(wl::IsWindow(hwnd), 0);
        // "Show Editor" opens it again.
        if (showing == 0)
        {
            action->ToggleEditor();
            EXPECT_EQ(objects->show.GetValue(), 1.0);
        }
    }
    action->Disconnect();
    action.reset();
    objects.reset();
    wl::SetDialogRunner(nullptr);
    wl::DestroyWindow(host);
}

INSTANTIATE_TEST_SUITE_P(
    DebianEditors, PluginEditorWindowX11Test,
    ::testing::Values(EditorCase{"comp_delay_mono", "/usr/lib/vst/lsp-plugins/comp-delay-mono.so", 812, 210},
                      EditorCase{"dragonfly_room_reverb", "/usr/lib/lxvst/DragonflyRoomReverb-vst.so", 920,
                                 345}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });
