#pragma once

#include "foundation/serialization/IClipboard.h"

#include <cstddef>

namespace Orvik::Audio::Plugin
{
// A read view of a clipboard (not owned) that gives no data for a format
// whose block is larger than the limit: its size is asked before a byte of
// it is read, so oversized data is refused unread.
class CBoundedClipboard : public virtual System::IClipboard
{
public:
    CBoundedClipboard(System::IClipboard& clipboard, std::size_t limit)
        : m_clipboard(clipboard), m_limit(limit)
    {
    }

    bool Clear() override { return false; }
    bool SetData(const void*, int, const char*) override { return false; }
    bool HasFormat(const char* formatName) override { return m_clipboard.HasFormat(formatName); }
    unsigned int GetSequenceNumber() override { return m_clipboard.GetSequenceNumber(); }
    Core::IConstBuffer* GetData(const char* formatName) override;
    Containers::IConstValueIterator<const char*>* EnumFormats() override { return m_clipboard.EnumFormats(); }

private:
    System::IClipboard& m_clipboard;
    std::size_t m_limit;
};
} // namespace Orvik::Audio::Plugin
