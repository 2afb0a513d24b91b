#pragma once

#include "skin/model/ICustomAction.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::GUIActions
{
// The settings that the open and save file dialog factories share, handed to
// the dialog action after its creation.
class IFileDialogAction : public virtual ICustomAction
{
public:
    virtual void SetOpenBundles(bool openBundles) = 0;
    virtual void SetFileNameStringId(const char* id) = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual void SetResultParamId(const char* id) = 0;
    virtual void SetRootPathIndexParamId(const char* id) = 0;
    // A normalised path; "" for none.
    virtual void SetDefaultPath(const char* path) = 0;
    // Normalised folder paths, none empty.
    virtual void SetRootPaths(const std::vector<std::string>& roots) = 0;
};
} // namespace Orvik::AppEngine::GUIActions
