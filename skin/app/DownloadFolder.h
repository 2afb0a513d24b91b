#pragma once

#include <string>

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine
{
// The folder downloads go to: "Downloads" in the first write folder (the
// user's data folder), created on first use where the folders admit writing.
// "" when there is no write folder, or it cannot be made, or a link stands
// in its place.
std::string GetDownloadFolder(const System::CAllowedFolders& folders);
} // namespace Orvik::AppEngine
