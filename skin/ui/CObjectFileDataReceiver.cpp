/*
 * Takes a file dropped on a widget, loads it through m_loader and publishes its path and name in
 * model strings. CanReceive checks the format and the file type; Receive reads the path anew and
 * repeats the type check, so it does not depend on an earlier CanReceive. The strings are written
 * only after a successful load, so a failed one leaves their old values.
 */
#include "skin/ui/CObjectFileDataReceiver.h"

#include "skin/ui/IObjectFileLoader.h"

#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"
#include "gui/dragdrop/NativeFormats.h"

#include <string_view>

namespace Orvik::AppEngine
{
namespace
{
// The first dropped path; "" when there is none or the block is malformed.
std::string FirstDroppedPath(System::IClipboard* data)
{
    char* path = nullptr;
    if (data == nullptr || !GUI::GetDroppedFilePath(data, path) || path == nullptr)
        return {};
    std::string text(path);
    // The path arrives as an array this function has to free, so it is copied into the string
    // first.
    delete[] path;
    return text;
}

// The path below the first root that holds it, with that root found; the
// whole path otherwise.
std::string RelativeToRoots(const std::string& path, const std::vector<std::string>& roots, bool& inRoot)
{
    // The order of the roots matters: when one root lies inside another, the earlier match wins,
    // even if a later root is the closer one.
    for (const std::string& root : roots)
    {
        // Each root gets a fresh copy, because MakePathRelative works on the string it is given.
        Core::CCharString relative(path.c_str());
        if (System::MakePathRelative(relative, root.c_str()))
        {
            inRoot = true;
            return relative.GetCString();
        }
    }
    inRoot = false;
    return path;
}

void WriteString(DataModel::ICaptureString* string, const std::string& value)
{
    if (string == nullptr)
        return;
    string->BeginCapture();
    string->SetValue(value.c_str());
    string->EndCapture();
}
} // namespace

CObjectFileDataReceiver::CObjectFileDataReceiver(IObjectFileLoader* loader)
    : m_loader(loader), m_formats{GUI::GetNativeFileDropFormatName()}
{
}

CObjectFileDataReceiver::~CObjectFileDataReceiver() = default;

Containers::IConstValueIterator<const char*>* CObjectFileDataReceiver::CreateFormatsIterator()
{
    auto name = [](const std::string& format) { return format.c_str(); };
    return new Containers::TStdConstValueIterator<const char*, std::vector<std::string>, decltype(name)>(
        m_formats, name);
}

bool CObjectFileDataReceiver::IsAcceptedFile(const std::string& path) const
{
    if (m_fileTypes.empty() || m_fileTypes == "*.*")
        return true;
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.b/file" has no extension and is refused
    // unless all types are accepted.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    // Only the last extension counts: "/a/x.tar.gz" gives "*.gz", which matches the second entry
    // of "*.png,*.gz". Entries are compared whole, with case and spaces significant.
    const std::string pattern = "*" + path.substr(dot);
    std::string_view rest(m_fileTypes);
    for (;;)
    {
        const std::size_t comma = rest.find(',');
        if (rest.substr(0, comma) == pattern)
            return true;
        if (comma == std::string_view::npos)
            return false;
        rest.remove_prefix(comma + 1);
    }
}

bool CObjectFileDataReceiver::CanReceive(System::IClipboard* data)
{
    if (data == nullptr || !GUI::HasNativeFileDrop(data))
        return false;
    const std::string path = FirstDroppedPath(data);
    return !path.empty() && IsAcceptedFile(path);
}

bool CObjectFileDataReceiver::Receive(System::IClipboard* data)
{
    const std::string path = FirstDroppedPath(data);
    if (path.empty() || m_loader == nullptr || !IsAcceptedFile(path))
        return false;
    Core::CCharString normalized(path.c_str());
    System::NormalizePath(normalized);
    bool inRoot = false;
    const std::string shown = RelativeToRoots(normalized.GetCString(), m_rootPaths, inRoot);
    // A file below a root is tried by its relative path first, then by the path as dropped; any
    // other file goes straight to the second try.
    const bool loaded = (inRoot && m_loader->Load(shown.c_str())) || m_loader->Load(path.c_str());
    if (!loaded)
        return false;
    // The relative path is published even when the load succeeded only with the full one.
    WriteString(m_pathString, shown);
    if (m_nameString != nullptr)
    {
        Core::CCharString name;
        name.Attach(System::GetFileNameWithoutExtension(normalized.GetCString()));
        WriteString(m_nameString, name.GetCString() != nullptr ? name.GetCString() : "");
    }
    return true;
}
} // namespace Orvik::AppEngine
