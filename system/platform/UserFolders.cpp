/*
 * Finds the user's settings and documents folders from the environment, the account record and
 * user-dirs.dirs, then creates them on demand. Inside the file an empty string means "not found";
 * it travels through the lookups until ProvideFolder turns it into a false result. The documents
 * lookup builds on the settings folder, and both fall back on the home folder.
 */
#include "system/platform/UserFolders.h"

#include "foundation/core/TextUtilities.h"
#include "system/Folders.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace Orvik::System
{
namespace
{
// user-dirs.dirs is a few lines long; anything beyond this is not read.
constexpr std::size_t kMaxUserDirsSize = 64 * 1024;

bool IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// $HOME when it is absolute, else the home folder of the user's account.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
    {
        return home;
    }
    // sysconf may answer -1 when the system sets no limit, hence the fixed size in the next step.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd record{};
    passwd* result = nullptr;
    // A user without an account record gives 0 with a null result, so both are tested. The
    // record's strings point into buffer; returning a std::string copies the path before buffer
    // goes away.
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        IsAbsolute(result->pw_dir))
    {
        return result->pw_dir;
    }
    return {};
}

std::string ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(config))
    {
        return config;
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string ReadBoundedFile(const std::string& path)
{
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return text;
    }
    text.resize(kMaxUserDirsSize);
    // Shrinks the text to the bytes actually read, so a short file leaves no trailing zeros and a
    // failed read gives an empty text.
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

// The value of one "KEY=\"value\"" line of user-dirs.dirs for the key, with
// its backslash escapes undone and a leading $HOME expanded; empty when the
// line is not such a line or its value is neither "$HOME..." nor absolute.
std::string ParseUserDirLine(std::string_view line, std::string_view key, const std::string& home)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
    {
        line.remove_prefix(1);
    }
    // Comment lines fail here. A longer key that merely begins with this one passes, but is turned
    // away below because its next characters are not an equals sign and a quote.
    if (!line.starts_with(key))
    {
        return {};
    }
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
    {
        line.remove_prefix(1);
    }
    if (!line.starts_with("=\""))
    {
        return {};
    }
    line.remove_prefix(2);
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size() && !closed; ++i)
    {
        if (line[i] == '\\' && i + 1 < line.size())
        {
            // The escaped character is taken as it is, so \" adds a quote to the value instead of
            // closing it.
            value += line[++i];
        }
        else if (line[i] == '"')
        {
            closed = true;
        }
        else
        {
            value += line[i];
        }
    }
    // Without a closing quote the line is cut off or malformed, and a partial path must not be
    // used.
    if (!closed)
    {
        return {};
    }
    const std::string_view homeVariable = "$HOME";
    // The test for '/' at index 5 keeps "$HOMEWORK" from being read as $HOME. With home "/home/u",
    // "$HOME/Docs" becomes "/home/u/Docs" and a bare "$HOME" becomes "/home/u".
    if (value.starts_with(homeVariable) && (value.size() == homeVariable.size() || value[5] == '/'))
    {
        return home.empty() ? std::string() : home + value.substr(homeVariable.size());
    }
    return IsAbsolute(value.c_str()) ? value : std::string();
}

std::string DocumentsFolder()
{
    const std::string home = HomeFolder();
    const std::string config = ConfigFolder();
    std::string documents;
    if (!config.empty())
    {
        const std::string text = ReadBoundedFile(config + "/user-dirs.dirs");
        std::string_view rest(text);
        while (!rest.empty())
        {
            // On a last line without a newline, end is npos: substr then takes all that is left,
            // and the step below empties rest.
            const std::size_t end = rest.find('\n');
            const std::string value = ParseUserDirLine(rest.substr(0, end), "XDG_DOCUMENTS_DIR", home);
            if (!value.empty())
            {
                // A later usable line replaces an earlier one, as it would if a shell ran the
                // file.
                documents = value;
            }
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    if (documents.empty() && !home.empty())
    {
        documents = home + "/Documents";
    }
    return documents;
}

bool ProvideFolder(const std::string& path, char*& folder)
{
    // The folder is set on both paths, so the caller has a buffer to free even after a failure.
    if (path.empty() || !CreateFolderRecursive(path.c_str()))
    {
        folder = CoreUtilities::DuplicateString("");
        return false;
    }
    folder = CoreUtilities::DuplicateString(path.c_str());
    return true;
}
} // namespace

bool GetUserAppDataFolder(char*& folder)
{
    return ProvideFolder(ConfigFolder(), folder);
}

bool GetUserDocumentsFolder(char*& folder)
{
    return ProvideFolder(DocumentsFolder(), folder);
}
} // namespace Orvik::System
