#pragma once

#include "datamodel/CaptureIdentities.h"

#include <string>

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine::GUIActions
{
// A folder a dialog opens in: created with its missing parents when it does
// not exist and the folders admit writing there; never elsewhere.
void PrepareInitialFolder(const std::string& folder, const System::CAllowedFolders& folders);
// The first pattern of a ";"-separated list with every "*." removed.
std::string DefaultExtension(const std::string& fileTypes);
// Sets the parameter as one gesture (null: nothing).
void SetInCapture(DataModel::ICaptureParam* param, double value);
// The chosen dialog path as a string, and deletes it.
std::string TakeChosenPath(char*& path);
} // namespace Orvik::AppEngine::GUIActions
