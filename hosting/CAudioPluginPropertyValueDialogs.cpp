// The user-facing operations the plug-in loaders share.
#include "hosting/CAudioPluginPropertyValue.h"

#include "gui/IObject.h"
#include "gui/MessageBoxes.h"
#include "gui/controls/CDropDownDialog.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::PluginHost
{
namespace
{
wl::HWND ActivePopup()
{
    return wl::GetLastActivePopup(wl::GetActiveWindow());
}
} // namespace

std::string CAudioPluginPropertyValue::LoadErrorText(const char* path, const char* kind)
{
    // Null arguments become empty text, because appending a null pointer to a std::string is
    // undefined.
    return std::string("Could not load \"") + (path != nullptr ? path : "") + "\"\n\n" +
           "Please check that this is a compatible 64-bit Intel " + (kind != nullptr ? kind : "") +
           " plug-in.";
}

void CAudioPluginPropertyValue::ShowLoadError(GUI::IObject* widget, const char* path, const char* kind)
{
    const wl::HWND parent = widget != nullptr ? widget->GetOwnerWindowHandle() : ActivePopup();
    // The temporary string lives until the full call returns, so its c_str stays valid while the
    // box is shown.
    GUI::ShowErrorMessageBox(parent, LoadErrorText(path, kind).c_str(), "Error Loading the Plug-In");
}

IAudioPluginPropertyValueFactory* CAudioPluginPropertyValue::SelectShellPlugin(
    wl::HWND parent, Containers::IIterator<IAudioPluginPropertyValueFactory>& factories, const char* kind)
{
    // The clones are owned here, so each return frees those not chosen; release hands exactly one
    // to the caller.
    std::vector<std::unique_ptr<IAudioPluginPropertyValueFactory>> listed;
    for (factories.Reset(); !factories.IsDone(); factories.Next())
    {
        listed.emplace_back(factories.GetValue()->Clone());
    }
    if (listed.size() <= 1)
    {
        return listed.empty() ? nullptr : listed.front().release();
    }
    GUI::Dialogs::CDropDownDialog dialog;
    for (const auto& factory : listed)
    {
        // Items are added in list order, which is what lets the dialog's index select from the
        // list below.
        dialog.AddItem(factory->GetName());
    }
    dialog.SetText("Please select the plug-in to insert:");
    dialog.SetTitle((std::string(kind != nullptr ? kind : "") + " Plug-In Shell - Select").c_str());
    int index = -1;
    // Show runs only if the window was created. The index starts at -1, so a dialog that leaves it
    // unset counts as no choice, as does one past the end.
    if (!dialog.CreateNativeWindow(parent != nullptr ? parent : ActivePopup()) || !dialog.Show(index) ||
        index < 0 || index >= static_cast<int>(listed.size()))
    {
        return nullptr;
    }
    return listed[static_cast<std::size_t>(index)].release();
}
} // namespace Orvik::Audio::PluginHost
