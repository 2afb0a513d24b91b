/*
 * Turns attributes into file paths, decides whether those files may be read, and starts the parse
 * of included documents. Paths travel as char arrays owned by whoever receives them and are freed
 * with delete[]. The lookups either admit a path by its folder or, for derived names, also require
 * the file to exist. Resolved paths, existence answers and derived names are cached, since a skin
 * asks for the same files again and again.
 */
#include "skin/parser/CSkinParser.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/Paths.h"
#include "system/Folders.h"
#include "system/ReadBoundedFile.h"

#include <cstring>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
// Joins the parts from first up to but not including last, stopping at the end of the vector. Null
// parts count as empty.
std::string Concatenate(const std::vector<const char*>& parts, std::size_t first, std::size_t last)
{
    std::string text;
    for (std::size_t i = first; i < last && i < parts.size(); ++i)
    {
        text += parts[i] != nullptr ? parts[i] : "";
    }
    return text;
}

// Inserts the text before the file name's extension; the buffer is replaced.
char* InsertBeforeExtension(char* path, const std::string& text)
{
    // With nothing to insert the same buffer goes back; otherwise the string takes it over and the
    // result may be a different one. The caller must go on with the returned pointer.
    if (path == nullptr || text.empty())
    {
        return path;
    }
    Core::CCharString string;
    string.Attach(path);
    System::InsertBeforeExtension(string, text.c_str());
    return string.Detach();
}

// Allocates with new[], as callers release paths with delete[]. The extra byte holds the
// terminator.
char* Duplicate(const std::string& text)
{
    char* const copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
} // namespace

// Caches the resolved path and not the verdict, so the allowed folders are consulted anew on every
// call that has a path. A null or empty path is refused.
bool CSkinParser::MayRead(const char* path) const
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    auto resolved = m_resolvedPaths.find(std::string_view(path));
    if (resolved == m_resolvedPaths.end())
    {
        resolved = m_resolvedPaths.emplace(path, System::ResolveRealPath(path)).first;
    }
    return m_state.allowedFolders.MayReadResolved(resolved->second);
}

// Takes over the path: a refused one is freed here and null returned, so the caller must not use
// the old pointer. Existence is not checked.
char* CSkinParser::Admitted(char* path) const
{
    if (path != nullptr && !MayRead(path))
    {
        delete[] path;
        return nullptr;
    }
    return path;
}

bool CSkinParser::FileExists(const char* path)
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    const auto cached = m_fileExistsCache.find(std::string_view(path));
    if (cached != m_fileExistsCache.end())
    {
        return cached->second;
    }
    // A file outside the allowed folders, or one that is no regular file (a
    // folder, a named pipe), counts as missing.
    const bool exists = MayRead(path) && System::IsRegularFile(path);
    // Negative answers are kept too, so a file created afterwards still counts as missing while
    // the entry stays.
    m_fileExistsCache.emplace(path, exists);
    return exists;
}

bool CSkinParser::OnInclude(Containers::INamedAttributes& attributes)
{
    // Inline content wins over the file attribute. ParseBuffer does not change the current file,
    // so messages and paths stay tied to the including document.
    if (const char* content = attributes.GetValue("content"))
    {
        const std::string text = content;
        return ParseBuffer(text.c_str());
    }
    std::unique_ptr<char[]> path(attributes.GetPathValue("file", m_state.currentDirectory.c_str()));
    const std::string file = path != nullptr ? path.get() : "";
    // Without ignore_missing the call goes on to ParseFileWithReader, which logs the missing file
    // and returns false.
    if (attributes.Equals("ignore_missing", "true") && !FileExists(file.c_str()))
    {
        return true;
    }
    return ParseFileWithReader(file.c_str());
}

bool CSkinParser::OnIncludeOnce(Containers::INamedAttributes& attributes)
{
    std::unique_ptr<char[]> path(attributes.GetPathValue("file", m_state.currentDirectory.c_str()));
    const std::string file = path != nullptr ? path.get() : "";
    // The path is noted before the parse, so a file included this way that names itself again
    // returns at once. A missing file is noted as well, and a second request for it succeeds
    // without a message.
    if (!m_includedOnce.insert(file).second)
    {
        return true;
    }
    if (attributes.Equals("ignore_missing", "true") && !FileExists(file.c_str()))
    {
        return true;
    }
    return ParseFileWithReader(file.c_str());
}

// Looks for name plus suffix first and falls back to the plain name with the text inserted. With
// "image", "_hover" and "-h", a lone image="ok.png" gives "ok-h.png". The file may be absent, as
// admission does not test for it.
char* CSkinParser::GetFileAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                    const char* suffix, const char* fallbackInsert)
{
    const std::string full = std::string(name != nullptr ? name : "") + (suffix != nullptr ? suffix : "");
    char* path = attributes.GetPathValue(full.c_str(), m_state.currentDirectory.c_str());
    if (path == nullptr && fallbackInsert != nullptr)
    {
        path = InsertBeforeExtension(attributes.GetPathValue(name, m_state.currentDirectory.c_str()),
                                     fallbackInsert);
    }
    return Admitted(path);
}

char* CSkinParser::GetFileAttributeByParts(const Containers::IConstNamedAttributes& attributes,
                                           const std::vector<const char*>& parts)
{
    const std::string name = Concatenate(parts, 0, parts.size());
    return Admitted(attributes.GetPathValue(name.c_str(), m_state.currentDirectory.c_str()));
}

// Shortens the attribute name from the end and puts the dropped parts into the file name. For
// {"image", "_hover", "_left"} it tries image_hover_left as is, then image_hover with "_left"
// inserted, then image with "_hover_left". The first existing file wins.
char* CSkinParser::FindDerivedFile(const Containers::IConstNamedAttributes& attributes,
                                   const std::vector<const char*>& parts)
{
    const std::string_view folder = m_state.currentDirectory;
    for (std::size_t i = parts.size(); i > 0; --i)
    {
        const std::string name = Concatenate(parts, 0, i);
        const char* value = attributes.GetValue(name.c_str());
        if (value == nullptr)
        {
            continue;
        }
        // The same picture is searched for by many widgets of a skin: the
        // answer for a value, folder and inserted text is kept for the parse.
        const std::string inserted = Concatenate(parts, i, parts.size());
        if (const CDerivedFileCache::Answer* known = m_derivedFiles.Find(folder, value, inserted))
        {
            // A known answer without a path means this combination was searched before and not
            // found, so the search moves on to a shorter name.
            if (*known)
            {
                return Duplicate(**known);
            }
            continue;
        }
        char* path = InsertBeforeExtension(
            attributes.GetPathValue(name.c_str(), m_state.currentDirectory.c_str()), inserted);
        // FileExists includes the folder check, so no call to Admitted is needed. It returns false
        // for null, and delete[] accepts null.
        if (FileExists(path))
        {
            m_derivedFiles.Remember(folder, value, inserted, std::string(path));
            return path;
        }
        m_derivedFiles.Remember(folder, value, inserted, std::nullopt);
        delete[] path;
    }
    return nullptr;
}

// An attribute with the full name wins even if its file is absent. After that trailing parts are
// dropped altogether: {"image", "_hover"} ends with the file named by image, with nothing
// inserted.
char* CSkinParser::FindFileAttribute(const Containers::IConstNamedAttributes& attributes,
                                     const std::vector<const char*>& parts)
{
    if (char* path = GetFileAttributeByParts(attributes, parts))
    {
        return path;
    }
    for (std::size_t n = parts.size(); n > 0; --n)
    {
        if (char* path =
                FindDerivedFile(attributes, std::vector<const char*>(parts.begin(), parts.begin() + n)))
        {
            return path;
        }
    }
    return nullptr;
}

// Drops name parts from the end and suffix parts from the front. With {"image", "_hover"} and
// {"_left", "_top"} the order is image_hover_left_top, image_hover_top, image_left_top, image_top.
// One suffix part stays in each try, so without suffix parts the loop finds nothing.
char* CSkinParser::FindFileAttributeWithSuffix(const Containers::IConstNamedAttributes& attributes,
                                               const std::vector<const char*>& nameParts,
                                               const std::vector<const char*>& suffixParts)
{
    std::vector<const char*> all(nameParts);
    all.insert(all.end(), suffixParts.begin(), suffixParts.end());
    if (char* path = GetFileAttributeByParts(attributes, all))
    {
        return path;
    }
    for (std::size_t k = nameParts.size(); k > 0; --k)
    {
        for (std::size_t j = 0; j < suffixParts.size(); ++j)
        {
            std::vector<const char*> parts(nameParts.begin(), nameParts.begin() + k);
            parts.insert(parts.end(), suffixParts.begin() + j, suffixParts.end());
            if (char* path = FindDerivedFile(attributes, parts))
            {
                return path;
            }
        }
    }
    return nullptr;
}
} // namespace Orvik::AppEngine
