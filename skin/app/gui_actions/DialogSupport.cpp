/*
 * Stateless helpers around file dialogs and parameters: they prepare the opening folder, derive a
 * file extension, set a value as one gesture and take over a path buffer.
 */
#include "skin/app/gui_actions/DialogSupport.h"

#include "system/CAllowedFolders.h"
#include "system/Folders.h"

namespace Orvik::AppEngine::GUIActions
{
void PrepareInitialFolder(const std::string& folder, const System::CAllowedFolders& folders)
{
    if (!folder.empty() && !System::FolderExists(folder.c_str()) && folders.MayWrite(folder.c_str()))
    {
        System::CreateFolderRecursive(folder.c_str());
    }
}

std::string DefaultExtension(const std::string& fileTypes)
{
    // "*.wav;*.aif" is cut to "*.wav" and ends as "wav". Without a ";" find returns npos, and
    // substr then takes the whole text.
    std::string first = fileTypes.substr(0, fileTypes.find(';'));
    for (std::size_t at = first.find("*."); at != std::string::npos; at = first.find("*."))
    {
        first.erase(at, 2);
    }
    return first;
}

void SetInCapture(DataModel::ICaptureParam* param, double value)
{
    if (param != nullptr)
    {
        param->BeginCapture();
        param->SetValue(value);
        param->EndCapture();
    }
}

std::string TakeChosenPath(char*& path)
{
    std::string chosen = path != nullptr ? path : "";
    // The buffer must come from new[]. Because the caller's pointer is set to null, a second call
    // returns empty text instead of deleting twice.
    delete[] path;
    path = nullptr;
    return chosen;
}
} // namespace Orvik::AppEngine::GUIActions
