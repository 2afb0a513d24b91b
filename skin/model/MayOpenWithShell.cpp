#include "skin/model/MayOpenWithShell.h"

#include "system/CAllowedFolders.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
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

// The desktop hands a file to the program registered for its type. For these
// types that program only displays or plays the file (web pages in a
// browser); for any other (programs, scripts, archives, installers, launchers,
// office documents with macros) it may run code that the file carries. A skin
// can write files into its own folders, for example by downloading them, so
// only these types are handed over.
constexpr std::string_view kDocumentTypes[] = {
    "pdf", "txt",  "html", "htm",  "png", "jpg", "jpeg", "gif",
    "bmp", "webp", "wav",  "flac", "mp3", "ogg", "aif",  "aiff",
};

// The extension of the path's last component, lower-cased; "" when it has
// none (a leading '.' only marks a hidden file).
std::string ExtensionOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
    {
        return {};
    }
    std::string extension;
    for (const char c : name.substr(dot + 1))
    {
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

bool IsDocumentType(std::string_view path)
{
    const std::string extension = ExtensionOf(path);
    for (const std::string_view type : kDocumentTypes)
    {
        if (extension == type)
        {
            return true;
        }
    }
    return false;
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
    if (S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0 &&
        IsDocumentType(path) && IsDocumentType(real))
    {
        return true;
    }
    std::fprintf(stderr, "OpenUrl: \"%s\" is not opened: files of this type are not handed to the desktop.\n",
                 path);
    return false;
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
        // A mail's query can name attachments that some mail programs honour.
        return scheme == "http" || scheme == "https" ||
               (scheme == "mailto" && view.find('?') == std::string_view::npos);
    }
    return IsOpenablePath(text, folders);
}
} // namespace Orvik::AppEngine
