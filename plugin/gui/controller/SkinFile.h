#pragma once

#include <string>
#include <vector>

namespace Orvik::Containers
{
// A named folder of items with its sub-folders, copied deeply by value.
template <class T> struct Folder
{
    std::string name;
    std::vector<Folder> subfolders;
    std::vector<T> files;
};
} // namespace Orvik::Containers

namespace Orvik::Audio::Plugin
{
// One skin file that the skins menu offers: the text shown and the full path.
struct SkinFile
{
    std::string displayName;
    std::string path;
};

using SkinFolder = Containers::Folder<SkinFile>;

// Adds the skin files of the folder, in ascending name order, to the skin
// folder: regular files whose extension is exactly ".xml" (case-sensitive),
// shown by their stem with the first letter in upper case. With recursion,
// each sub-folder is listed too (one level): one skin file is added directly
// under the sub-folder's name, more become a sub-folder. At most
// kMaxSkinFiles files are listed; the rest are left out. Gives the number of
// skin files added.
int ListSkinFiles(const std::string& folderPath, SkinFolder& folder, bool recursion);
constexpr int kMaxSkinFiles = 4096;
} // namespace Orvik::Audio::Plugin
