#include "skin/model/MayOpenWithShell.h"

#include "system/CAllowedFolders.h"

#include <sys/stat.h>

#include <cctype>
#include <string>
#include <string_view>

namespace Orvik::AppEngine
{
namespace
{
bool HasControlCharacter(std::string_view text)
{
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
        {
            return true;
        }
    }
    return false;
}

// The scheme before the first ':' when the text starts with one
// (letter, then letters, digits, '+', '-' or '.'), lower-cased; else "".
std::string SchemeOf(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
    {
        return {};
    }
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
        {
            return {};
        }
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

bool EndsWithDesktop(std::string_view path)
{
    constexpr std::string_view kSuffix = ".desktop";
    if (path.size() < kSuffix.size())
    {
        return false;
    }
    const std::string_view tail = path.substr(path.size() - kSuffix.size());
    for (std::size_t i = 0; i < kSuffix.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kSuffix[i])
        {
            return false;
        }
    }
    return true;
}

bool IsOpenablePath(const char* path, const System::CAllowedFolders& folders)
{
    if (!folders.MayRead(path))
    {
        return false;
    }
    struct stat info
    {
    };
    if (::stat(path, &info) != 0)
    {
        return false;
    }
    if (S_ISDIR(info.st_mode))
    {
        return true;
    }
    const std::string real = System::ResolveRealPath(path);
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0 &&
           !EndsWithDesktop(path) && !EndsWithDesktop(real);
}
} // namespace

bool MayOpenWithShell(const char* text, const System::CAllowedFolders& folders)
{
    if (text == nullptr || *text == '\0' || *text == '-')
    {
        return false;
    }
    const std::string_view view(text);
    if (HasControlCharacter(view))
    {
        return false;
    }
    const std::string scheme = SchemeOf(view);
    if (!scheme.empty())
    {
        return scheme == "http" || scheme == "https" || scheme == "mailto";
    }
    return IsOpenablePath(text, folders);
}
} // namespace Orvik::AppEngine
