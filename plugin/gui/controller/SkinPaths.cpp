/*
 * Converts skin paths between their full and stored forms and tests where a file lies. Conversion
 * is purely textual: NormalizeSkinPath and FolderForm bring both sides to one spelling before
 * prefixes are compared. The containment test instead asks the file system, through ResolvedPath
 * and LiesInside, so it sees links.
 */
#include "plugin/gui/controller/SkinPaths.h"

#include "plugin/IAudioPluginDataPath.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Orvik::Audio::Plugin
{
namespace
{
namespace fs = std::filesystem;

// The closing slash belongs to the prefix and replaces the one FolderForm puts on the folder, so
// the remainder never needs a separator added.
constexpr const char* kFactoryPrefix = "%FACTORY_SKINS_PATH%/";
constexpr const char* kUserPrefix = "%USER_SKINS_PATH%/";
constexpr double kMinZoomPercent = 70.0;
constexpr double kMaxZoomPercent = 200.0;

// The folder with exactly one trailing '/', normalised; empty stays empty.
std::string FolderForm(const std::string& folder)
{
    // Without this check an empty folder would become "/", a prefix of every absolute path.
    if (folder.empty())
        return {};
    std::string normal = NormalizeSkinPath(folder);
    if (normal.empty() || normal.back() != '/')
        normal += '/';
    return normal;
}

// Folders come in with their trailing slash, so "/data/Skins2/a.xml" does not match
// "/data/Skins/".
bool HasPathPrefix(const std::string& text, const std::string& prefix)
{
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// The path resolved as far as it exists; empty on any error.
fs::path ResolvedPath(const std::string& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::path(path), error);
    return error ? fs::path() : resolved;
}

// For the root "/s/Skins", "/s/Skins/a/b.xml" gives "a/b.xml" and passes, "/s/x.xml" gives
// "../x.xml" and fails, and the root itself gives "." and fails.
bool LiesInside(const fs::path& file, const std::string& folder)
{
    if (folder.empty())
        return false;
    const fs::path root = ResolvedPath(folder);
    if (root.empty())
        return false;
    const fs::path relative = file.lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}
} // namespace

CSkinRoots GetSkinRoots(const IAudioPluginDataPath* paths, const std::string& dataFolder)
{
    if (paths != nullptr)
        return {FolderForm(paths->GetFactorySkinsFolderPath()), FolderForm(paths->GetUserSkinsFolderPath())};
    if (dataFolder.empty())
        return {};
    // The user root stays empty here, and LiesInside refuses an empty folder.
    return {FolderForm(dataFolder + "/Skins"), {}};
}

std::string NormalizeSkinPath(const std::string& path)
{
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (slashed.empty())
        return slashed;
    std::string normal = fs::path(slashed).lexically_normal().generic_string();
    // Folding can leave a slash the input lacked: "/a/b/.." becomes "/a/", which is cut to "/a".
    // The size test keeps the root "/".
    if (normal.size() > 1 && normal.back() == '/' && slashed.back() != '/')
        normal.pop_back();
    return normal;
}

// The factory folder is tried first and wins if both match. With the factory folder "/opt/skins",
// "/opt/skins/dark/a.xml" is stored as "%FACTORY_SKINS_PATH%/dark/a.xml". Without data paths and
// with the data folder "/d", "/d/Skins/a.xml" is stored as "Skins/a.xml".
std::string ToPortableSkinPath(const std::string& path, const IAudioPluginDataPath* paths,
                               const std::string& dataFolder)
{
    const std::string normal = NormalizeSkinPath(path);
    if (paths != nullptr)
    {
        const std::string factory = FolderForm(paths->GetFactorySkinsFolderPath());
        if (HasPathPrefix(normal, factory))
            return kFactoryPrefix + normal.substr(factory.size());
        const std::string user = FolderForm(paths->GetUserSkinsFolderPath());
        if (HasPathPrefix(normal, user))
            return kUserPrefix + normal.substr(user.size());
        return normal;
    }
    const std::string data = FolderForm(dataFolder);
    if (HasPathPrefix(normal, data))
        return normal.substr(data.size());
    return normal;
}

std::string FromPortableSkinPath(const std::string& text, const IAudioPluginDataPath* paths,
                                 const std::string& dataFolder)
{
    std::string slashed = text;
    // Slashes are unified before the prefix test, so a prefix written with a backslash is
    // recognised too.
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (paths != nullptr)
    {
        const std::string factoryPrefix = kFactoryPrefix;
        const std::string userPrefix = kUserPrefix;
        if (HasPathPrefix(slashed, factoryPrefix))
            return NormalizeSkinPath(FolderForm(paths->GetFactorySkinsFolderPath()) +
                                     slashed.substr(factoryPrefix.size()));
        if (HasPathPrefix(slashed, userPrefix))
            return NormalizeSkinPath(FolderForm(paths->GetUserSkinsFolderPath()) +
                                     slashed.substr(userPrefix.size()));
    }
    if (!slashed.empty() && slashed.front() != '/' && !dataFolder.empty())
        return NormalizeSkinPath(FolderForm(dataFolder) + slashed);
    return NormalizeSkinPath(slashed);
}

bool IsFileInside(const std::string& path, const char* extension, const std::string& first,
                  const std::string& second)
{
    if (path.empty())
        return false;
    std::error_code error;
    // canonical fails for a missing file. The extension is tested on the resolved file, so a link
    // named "a.xml" to "b.txt" is refused for ".xml".
    const fs::path file = fs::canonical(fs::path(path), error);
    if (error || !fs::is_regular_file(file, error) || error || file.extension() != extension)
        return false;
    return LiesInside(file, first) || LiesInside(file, second);
}

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    // The error_code overload turns a failed query into false instead of an exception.
    return !path.empty() && fs::is_regular_file(fs::path(path), error);
}

std::optional<double> ClampZoomPercent(double percent)
{
    // clamp would let NaN through, since its comparisons are all false, and would turn an infinity
    // into a limit. Finite values are pulled in: 50 gives 70, 250 gives 200.
    if (!std::isfinite(percent))
        return std::nullopt;
    return std::clamp(percent, kMinZoomPercent, kMaxZoomPercent);
}
} // namespace Orvik::Audio::Plugin
