/*
 * Gives counted access to the system clipboard: the outermost Open takes it and the matching Close
 * lets it go, with m_openCount holding the depth in between. Clear, SetData, HasFormat and GetData
 * use a COpenScope, so an early return still closes their level. Data read comes back as a buffer
 * over the system's own block, and EnumFormats returns an iterator that keeps the clipboard open
 * until it is deleted.
 */
#include "system/CClipboard.h"

#include "system/ClipboardFormats.h"
#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/GlobalMemory.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace Orvik::System
{
namespace
{
// Ten attempts have nine pauses between them, so Open gives up after about 9 x 10 = 90 ms of
// sleeping.
constexpr int kOpenAttempts = 10;
constexpr auto kOpenRetryPause = std::chrono::milliseconds(10);
constexpr int kFormatNameSize = 256;

// A block on the clipboard (not owned): locked at the first read, unlocked
// when the buffer goes. It stays valid until the clipboard is opened again
// after a change.
class CWin32GlobalDataBuffer : public virtual Core::IConstBuffer
{
public:
    explicit CWin32GlobalDataBuffer(wl::HGLOBAL handle) : m_handle(handle) {}
    CWin32GlobalDataBuffer(const CWin32GlobalDataBuffer&) = delete;
    CWin32GlobalDataBuffer& operator=(const CWin32GlobalDataBuffer&) = delete;
    ~CWin32GlobalDataBuffer() override
    {
        if (m_locked != nullptr)
        {
            wl::GlobalUnlock(m_handle);
        }
    }

    const void* GetData() const override
    {
        // The lock is taken once and kept for later calls, so the destructor has a single unlock
        // to make; a failed lock leaves null and is tried again at the next call.
        if (m_locked == nullptr)
        {
            m_locked = wl::GlobalLock(m_handle);
        }
        return m_locked;
    }
    std::size_t GetSize() const override { return wl::GlobalSize(m_handle); }

private:
    wl::HGLOBAL m_handle;
    mutable void* m_locked = nullptr;
};

// Keeps one open level for the length of an operation.
class COpenScope
{
public:
    explicit COpenScope(CClipboard& clipboard) : m_clipboard(clipboard), m_open(clipboard.Open()) {}
    COpenScope(const COpenScope&) = delete;
    COpenScope& operator=(const COpenScope&) = delete;
    ~COpenScope()
    {
        if (m_open)
        {
            m_clipboard.Close();
        }
    }
    bool IsOpen() const { return m_open; }

private:
    CClipboard& m_clipboard;
    bool m_open;
};
} // namespace

// Walks the formats on the clipboard by name, holding one open level of it
// for as long as it lives.
class CClipboard::CWin32ClipboardFormatsIter : public virtual Containers::IConstValueIterator<const char*>
{
public:
    explicit CWin32ClipboardFormatsIter(CClipboard& clipboard) : m_clipboard(&clipboard) {}
    CWin32ClipboardFormatsIter(const CWin32ClipboardFormatsIter&) = delete;
    CWin32ClipboardFormatsIter& operator=(const CWin32ClipboardFormatsIter&) = delete;
    ~CWin32ClipboardFormatsIter() override { m_clipboard->Close(); }

    // Zero stands both for not yet started and for finished, so a new iterator is done until
    // Reset.
    bool IsDone() const override { return m_format == 0; }
    void End() override
    {
        m_format = 0;
        m_name[0] = 0;
    }
    void Reset() override
    {
        m_format = 0;
        Next();
    }
    void Next() override
    {
        // Enumerating from 0 gives the first format, from another format the one after it, and 0
        // comes back at the end.
        m_format = wl::EnumClipboardFormats(m_format);
        m_name[0] = 0;
        if (m_format != 0)
        {
            ClipboardFormatNameFromId(m_format, m_name, kFormatNameSize);
        }
    }
    const char* GetValue() const override { return m_name; }

private:
    unsigned int m_format = 0;
    char m_name[kFormatNameSize] = {};
    CClipboard* m_clipboard;
};

IClipboard& CClipboard::GetInstance()
{
    static CClipboard clipboard;
    return clipboard;
}

bool CClipboard::Open()
{
    if (m_openCount > 0)
    {
        ++m_openCount;
        return true;
    }
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt)
    {
        if (attempt > 0)
        {
            std::this_thread::sleep_for(kOpenRetryPause);
        }
        if (wl::OpenClipboard(nullptr) != 0)
        {
            m_openCount = 1;
            return true;
        }
    }
    return false;
}

void CClipboard::Close()
{
    // With a live iterator the count is 1; a GetData meanwhile takes it to 2 and back to 1, so the
    // system's clipboard stays open until the iterator goes. A Close at count 0 does nothing.
    if (m_openCount > 0 && --m_openCount == 0)
    {
        wl::CloseClipboard();
    }
}

bool CClipboard::Clear()
{
    const COpenScope scope(*this);
    return scope.IsOpen() && wl::EmptyClipboard() != 0;
}

// Does not empty the clipboard first: other formats already there stay unless the caller calls
// Clear.
bool CClipboard::SetData(const void* data, int length, const char* formatName)
{
    if (data == nullptr || length <= 0)
    {
        return false;
    }
    const COpenScope scope(*this);
    if (!scope.IsOpen())
    {
        return false;
    }
    const unsigned int format = ClipboardFormatIdFromName(formatName);
    if (format == 0)
    {
        return false;
    }
    const wl::HGLOBAL block = wl::GlobalFromBytes(data, static_cast<std::size_t>(length));
    if (block == nullptr)
    {
        return false;
    }
    if (wl::SetClipboardData(format, block) == nullptr)
    {
        // After a successful call the system owns the block and it must not be freed here; after a
        // failure it is still ours.
        wl::GlobalFree(block);
        return false;
    }
    return true;
}

bool CClipboard::HasFormat(const char* formatName)
{
    if (formatName == nullptr)
    {
        return false;
    }
    const COpenScope scope(*this);
    const unsigned int format = ClipboardFormatIdFromName(formatName);
    return scope.IsOpen() && format != 0 && wl::IsClipboardFormatAvailable(format) != 0;
}

unsigned int CClipboard::GetSequenceNumber()
{
    return wl::GetClipboardSequenceNumber();
}

Core::IConstBuffer* CClipboard::GetData(const char* formatName)
{
    const unsigned int format = ClipboardFormatIdFromName(formatName);
    if (format == 0)
    {
        return nullptr;
    }
    const COpenScope scope(*this);
    if (!scope.IsOpen())
    {
        return nullptr;
    }
    // Null when the clipboard holds nothing in this format; the caller cannot tell that from an
    // unknown name or a failed open.
    const wl::HGLOBAL block = wl::GetClipboardData(format);
    return block != nullptr ? new CWin32GlobalDataBuffer(block) : nullptr;
}

Containers::IConstValueIterator<const char*>* CClipboard::EnumFormats()
{
    // No COpenScope here: the level opened must outlast this call, and the iterator's destructor
    // closes it.
    if (!Open())
    {
        return nullptr;
    }
    return new CWin32ClipboardFormatsIter(*this);
}
} // namespace Orvik::System
