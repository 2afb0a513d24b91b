// The maker's web pages, the manual and the legal folder, opened with the
// desktop's default application.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/IAudioPluginDataPath.h"
#include "plugin/PluginProductInfo.h"

#include "foundation/core/CScopedLock.h"
#include "gui/MessageBoxes.h"
#include "system/ShellOpen.h"

namespace Orvik::Audio::Plugin
{
void CAudioPluginSkinGUI::SetWebAddress(const char* address)
{
    Core::CScopedLock lock(m_lock);
    // A null address is stored as an explicit empty one, which is not the same as never setting
    // it: WebAddress() then returns the empty string instead of the product's address, and
    // OpenWebPage() does nothing.
    m_webAddress = address != nullptr ? address : "";
}

std::string CAudioPluginSkinGUI::WebAddress() const
{
    Core::CScopedLock lock(m_lock);
    return m_webAddress.value_or(GetPluginWebAddress());
}

void CAudioPluginSkinGUI::OpenWebPage(const char* path)
{
    std::string address = WebAddress();
    if (address.empty())
        return;
    // The paths passed in begin with '/', so trailing slashes go first: "host//" with "/Skins/"
    // gives "host/Skins/?plugin".
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    OpenOrTell(address + path + "?plugin");
}

void CAudioPluginSkinGUI::OpenWebsite()
{
    OpenWebPage("/");
}

void CAudioPluginSkinGUI::OpenSkinsWebPage()
{
    OpenWebPage("/Skins/");
}

void CAudioPluginSkinGUI::OpenManual()
{
    const IAudioPluginDataPath* paths = nullptr;
    {
        // The lock covers only the fetch of the pointer, so neither the desktop call nor the error
        // box runs while other threads wait for it.
        Core::CScopedLock lock(m_lock);
        paths = m_connections.GetDataPaths();
    }
    // The path is dereferenced, so it must not be null; an empty one means there is nothing to
    // open.
    if (paths != nullptr && *paths->GetManualFilePath() != '\0')
        OpenOrTell(paths->GetManualFilePath());
}

void CAudioPluginSkinGUI::OpenLegalInformation()
{
    const IAudioPluginDataPath* paths = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        paths = m_connections.GetDataPaths();
    }
    if (paths != nullptr && *paths->GetLegalFolderPath() != '\0')
        OpenOrTell(paths->GetLegalFolderPath());
}

void CAudioPluginSkinGUI::OpenOrTell(const std::string& target)
{
    if (System::ShellOpen(target.c_str(), nullptr))
        return;
    // Nothing on this desktop opens it: the user can still go there by hand.
    const std::string text = "Could not open " + target + ".\nNo program on this system opened it.";
    // Without a created widget the box gets no owner window.
    GUI::ShowErrorMessageBox(m_widget.IsCreated() ? m_widget.GetNativeHandle() : nullptr, text.c_str(), "Open");
}
} // namespace Orvik::Audio::Plugin
