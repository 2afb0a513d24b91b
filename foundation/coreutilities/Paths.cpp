/*
 * Works on paths purely as text. NormalizePath, and the functions that rebase a path or climb to
 * its parent, first bring it into one spelling through Normalized, which splits it at '/' and
 * rebuilds it, so that the prefix and last-component tests after it can work on bytes. The
 * functions returning char* read the given text as it stands, find the last component through
 * NameStart, and copy the wanted piece into a new array.
 */
#include "foundation/coreutilities/Paths.h"

#include "foundation/core/TextUtilities.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace Orvik::System
{
namespace
{
std::string_view View(const char* text)
{
    // A string_view must not be built from a null pointer, so null becomes an empty view here.
    return text != nullptr ? std::string_view(text) : std::string_view();
}

char* NewBuffer(std::string_view text)
{
    char* buffer = new char[text.size() + 1];
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = '\0';
    return buffer;
}

bool EndsWithSeparator(const PathString& path)
{
    return path.GetLength() > 0 && path.GetCString()[path.GetLength() - 1] == '/';
}

// The position where the last component's name starts.
std::size_t NameStart(std::string_view path)
{
    const std::size_t separator = path.rfind('/');
    return separator == std::string_view::npos ? 0 : separator + 1;
}

// The position of the last '.' of the last component, npos when it has none.
std::size_t ExtensionStart(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    // The dot must lie inside the last component: in "a.b/c" it is at 1 but the name starts at 4,
    // so there is no extension.
    return dot != std::string_view::npos && dot >= NameStart(path) ? dot : std::string_view::npos;
}

std::string Normalized(std::string text)
{
    const bool absolute = !text.empty() && text[0] == '/';
    if (!absolute)
    {
        // In an absolute path a '\' is kept as part of a name.
        std::replace(text.begin(), text.end(), '\\', '/');
    }
    while (text.size() > 1 && text.back() == '/')
    {
        text.pop_back();
    }
    // Without a '.' or a doubled separator nothing can be dropped or cancelled, so the split is
    // skipped. A name such as "a.txt" takes the long way and comes out unchanged.
    if (text.find('.') == std::string::npos && text.find("//") == std::string::npos)
    {
        return text;
    }

    std::vector<std::string_view> components;
    // The components are views into text, which must stay unmodified until the result is built.
    const std::string_view view(text);
    for (std::size_t begin = 0; begin <= view.size();)
    {
        std::size_t end = view.find('/', begin);
        if (end == std::string_view::npos)
        {
            end = view.size();
        }
        const std::string_view component = view.substr(begin, end - begin);
        if (!component.empty() && component != ".")
        {
            components.push_back(component);
        }
        begin = end + 1;
    }

    // Used as a stack: "a/../../b" pushes a, pops it, keeps the second ".." because nothing real
    // is left to cancel, then adds b, giving "../b". In "/../b" the ".." is dropped, giving "/b".
    std::vector<std::string_view> kept;
    for (const std::string_view component : components)
    {
        if (component != "..")
        {
            kept.push_back(component);
        }
        else if (!kept.empty() && kept.back() != "..")
        {
            kept.pop_back();
        }
        else if (!absolute)
        {
            kept.push_back(component);
        }
    }

    // When everything cancels, the root "/" or an empty relative path remains: "a/.." gives "".
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        if (i > 0)
        {
            result += '/';
        }
        result += kept[i];
    }
    return result;
}
} // namespace

void NormalizePath(PathString& path)
{
    const std::string result = Normalized(path.GetCString());
    if (result != path.GetCString())
    {
        path.Assign(result.c_str(), false);
    }
}

// Unlike NormalizePath, this converts absolute paths too and leaves dots and repeated separators
// alone.
int ToForwardSlashes(PathString& path)
{
    return path.Replace("\\", "/");
}

bool IsAbsolutePath(const char* path)
{
    return path != nullptr && path[0] == '/';
}

bool MakePathAbsolute(PathString& path, const char* base)
{
    NormalizePath(path);
    if (IsAbsolutePath(path.GetCString()))
    {
        return false;
    }
    Core::CCharString result(base);
    NormalizePath(result);
    EnsureTrailingSeparator(result);
    // The joined text is not normalised again, so "../x" on the base "/a" gives "/a/../x".
    result.Append(path);
    path.Assign(result, false);
    return true;
}

bool MakePathRelative(PathString& path, const char* base)
{
    NormalizePath(path);
    if (CoreUtilities::IsNullOrEmpty(base))
    {
        return false;
    }
    Core::CCharString prefix(base);
    NormalizePath(prefix);
    // The separator makes the match end at a component boundary: base "/a/b" does not accept
    // "/a/bc", nor "/a/b" itself.
    EnsureTrailingSeparator(prefix);
    const std::string_view text(path.GetCString());
    if (!text.starts_with(prefix.GetCString()))
    {
        return false;
    }
    // Copied out first, because text views the buffer that Assign is about to overwrite.
    const std::string rest(text.substr(static_cast<std::size_t>(prefix.GetLength())));
    path.Assign(rest.c_str(), false);
    return true;
}

void AppendPathComponent(PathString& path, const char* component)
{
    EnsureTrailingSeparator(path);
    path.Append(component);
}

void EnsureTrailingSeparator(PathString& path)
{
    if (!path.IsEmpty() && !EndsWithSeparator(path))
    {
        path.Append("/");
    }
}

void RemoveTrailingSeparators(PathString& path)
{
    int length = path.GetLength();
    while (length > 1 && path.GetCString()[length - 1] == '/')
    {
        --length;
    }
    path.Truncate(length, false);
}

void InsertBeforeExtension(PathString& name, const char* text)
{
    const std::size_t dot = ExtensionStart(name.GetCString());
    if (dot != std::string_view::npos)
    {
        // "img.png" with "_x" has its dot at 3 and becomes "img_x.png".
        name.Insert(text, static_cast<int>(dot));
    }
}

void ToParentFolder(PathString& path)
{
    NormalizePath(path);
    const std::string_view text(path.GetCString());
    const std::size_t separator = text.rfind('/');
    const std::string_view last = separator == std::string_view::npos ? text : text.substr(separator + 1);
    if (last != ".." && separator != std::string_view::npos)
    {
        // A separator at 0 is the root and has to stay, hence the length 1.
        path.Truncate(separator == 0 ? 1 : static_cast<int>(separator), false);
        return;
    }
    // Repeated calls keep climbing: "a" becomes "a/..", which the next call normalises to "" and
    // turns into "..".
    AppendPathComponent(path, "..");
}

char* GetFileExtension(const char* path)
{
    const std::string_view text = View(path);
    const std::size_t dot = ExtensionStart(text);
    return NewBuffer(dot != std::string_view::npos ? text.substr(dot) : std::string_view());
}

char* GetFileName(const char* path)
{
    std::string_view text = View(path);
    while (!text.empty() && text.back() == '/')
    {
        text.remove_suffix(1);
    }
    const std::string_view name = text.substr(NameStart(text));
    return name.empty() ? nullptr : NewBuffer(name);
}

char* GetFileNameWithoutExtension(const char* path)
{
    Core::CCharString name;
    // The string takes over the new buffer, so it is freed on return.
    name.Attach(GetFileName(path));
    const std::string_view text(name.GetCString());
    // Without a dot, rfind gives npos and substr keeps the whole name; ".profile" gives "".
    return NewBuffer(text.substr(0, text.rfind('.')));
}

char* GetParentFolder(const char* path)
{
    const std::string_view text = View(path);
    // Separators at the end are not skipped as in GetFileName, so "/a/b/" comes back whole.
    return NewBuffer(text.substr(0, NameStart(text)));
}
} // namespace Orvik::System
