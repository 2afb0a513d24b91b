// Loads arbitrary bytes as SKML text into a skin widget on the headless
// back-end, starts it in a window, unloads it and destroys it. The skin may
// read and write nothing but an empty temporary folder.
#include "datamodel/DataModelRegistration.h"
#include "foundation/core/IMessageBox.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "gui/CWidgetAdapter.h"
#include "math/MathRegistration.h"
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/SkinUIRegistration.h"
#include "system/CAllowedFolders.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using namespace Orvik;

class CSilentBox : public Core::IMessageBox
{
public:
    void ShowError(const char*, const char*) override {}
    void ShowWarning(const char*, const char*) override {}
    void ShowInfo(const char*, const char*) override {}
};

std::string g_folder;
wl::HWND g_top = nullptr;
} // namespace

// fontconfig loses memory of its own once per process while it parses its
// configuration (the first text a skin measures).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Runtime::RegisterFoundationClasses();
    Math::RegisterMathClasses();
    DataModel::RegisterDataModelClasses();
    AppEngine::RegisterSkinUIClasses();
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &wl::DefWindowProc;
    windowClass.lpszClassName = "SkinUIFuzzerWindow";
    wl::RegisterClassEx(&windowClass);
    g_top = wl::CreateWindowEx(0, "SkinUIFuzzerWindow", "top", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
    std::string pattern = (std::filesystem::temp_directory_path() / "skin-ui-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_folder = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CSilentBox box;
    System::CAllowedFolders folders;
    folders.AddWriteFolder(g_folder.c_str());
    {
        AppEngine::CGUISkinWidget widget;
        widget.SetReportBox(&box);
        widget.SetAllowedFolders(folders);
        if (widget.LoadSkin(text.c_str(), size % 2 == 0 ? 1.0 : 1.5, false))
        {
            widget.AttachToParent(g_top);
            wl::headless::Pump();
            widget.UnloadSkin();
        }
    }
    wl::headless::Pump();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(g_folder, error))
        std::filesystem::remove_all(entry.path(), error);
    return 0;
}
