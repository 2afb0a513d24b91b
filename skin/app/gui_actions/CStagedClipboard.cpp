/*
 * Collects clipboard data in memory as pairs of format name and bytes, until ReplaceContentOf
 * hands them to another clipboard. SetData copies the caller's bytes and keeps one entry per name,
 * in the order the names first came, which is also the order the target receives them in. Clear
 * and each successful SetData raise the sequence number, so comparing two readings tells whether
 * the content was touched in between.
 */
#include "skin/app/gui_actions/CStagedClipboard.h"

#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/core/IConstBuffer.h"

#include <algorithm>
#include <cstring>

namespace Orvik::AppEngine::GUIActions
{
namespace
{
// Holds its own copy of the bytes, so a buffer given out by GetData stays valid after the format
// is replaced or cleared.
class CStagedBuffer : public virtual Core::IConstBuffer
{
public:
    explicit CStagedBuffer(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}
    const void* GetData() const override { return m_bytes.data(); }
    std::size_t GetSize() const override { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};
} // namespace

bool CStagedClipboard::Clear()
{
    m_formats.clear();
    ++m_sequence;
    return true;
}

bool CStagedClipboard::SetData(const void* data, int length, const char* formatName)
{
    // Empty data is refused, so each staged format has at least one byte; a refusal leaves the
    // entries and the sequence number alone.
    if (data == nullptr || length <= 0 || formatName == nullptr)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> copy(bytes, bytes + length);
    const auto found =
        std::find_if(m_formats.begin(), m_formats.end(),
                     [formatName](const Format& format) { return format.first == formatName; });
    // A name already staged gets the new bytes in its old place, which keeps names unique and
    // their order unchanged.
    if (found != m_formats.end())
        found->second = std::move(copy);
    else
        m_formats.emplace_back(formatName, std::move(copy));
    ++m_sequence;
    return true;
}

const CStagedClipboard::Format* CStagedClipboard::Find(const char* formatName) const
{
    // The null test sits inside the comparison because a std::string must not be compared with a
    // null pointer; a null name thus finds nothing.
    const auto found = std::find_if(m_formats.begin(), m_formats.end(),
                                    [formatName](const Format& format)
                                    { return formatName != nullptr && format.first == formatName; });
    // The pointer leads into m_formats and holds only until the next SetData or Clear, which may
    // move or remove the entry.
    return found != m_formats.end() ? &*found : nullptr;
}

bool CStagedClipboard::HasFormat(const char* formatName)
{
    return Find(formatName) != nullptr;
}

Core::IConstBuffer* CStagedClipboard::GetData(const char* formatName)
{
    const Format* format = Find(formatName);
    // Nothing here keeps track of the new buffer, so releasing it falls to the caller.
    return format != nullptr ? new CStagedBuffer(format->second) : nullptr;
}

Containers::IConstValueIterator<const char*>* CStagedClipboard::EnumFormats()
{
    const auto name = [](const Format& format) { return format.first.c_str(); };
    return new Containers::TStdConstValueIterator<const char*, std::vector<Format>, decltype(name)>(m_formats,
                                                                                                    name);
}

bool CStagedClipboard::ReplaceContentOf(System::IClipboard& target) const
{
    // The emptiness test comes first so that with nothing staged the target is never cleared.
    if (m_formats.empty() || !target.Clear())
        return false;
    bool result = true;
    // SetData stands to the left of && so that it runs for each format even after one was refused;
    // with result in front, the first failure would skip the rest.
    for (const Format& format : m_formats)
        result = target.SetData(format.second.data(), static_cast<int>(format.second.size()),
                                format.first.c_str()) &&
                 result;
    return result;
}
} // namespace Orvik::AppEngine::GUIActions
