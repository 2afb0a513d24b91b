/*
 * Makes a native OLE data object readable and writable through the framework's clipboard
 * interface. Format names are first turned into system format numbers, where 0 is refused as
 * unknown, and data then travels in movable global memory blocks. Reading copies a block into a
 * buffer of its own and releases the medium, so results don't depend on the data object
 * afterwards. The wrapper holds one reference to the data object from construction to destruction.
 */
#include "gui/dragdrop/Win32DataObjectClipboard.h"

#include "windowing/dnd/IDataObject.h"
#include "windowing/dnd/IEnumFORMATETC.h"
#include "windowing/dnd/Ole.h"
#include "system/ClipboardFormats.h"
#include "system/platform/clipboard/GlobalMemory.h"

#include <cstring>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
wl::FORMATETC FormatOf(unsigned int number)
{
    wl::FORMATETC format;
    format.cfFormat = number;
    return format;
}

class CByteBuffer : public Core::IConstBuffer
{
public:
    explicit CByteBuffer(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}
    const void* GetData() const override { return m_bytes.data(); }
    std::size_t GetSize() const override { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};

// The framework names of the formats a data object offers, read at creation.
class CFormatNames : public Containers::IConstValueIterator<const char*>
{
public:
    // Drains the enumerator right here, so the iterator keeps no pointer to the data object and
    // may outlive it. A refused enumeration leaves the list empty, and IsDone is then true at
    // once.
    explicit CFormatNames(wl::IDataObject* data)
    {
        wl::IEnumFORMATETC* formats = nullptr;
        if (data->EnumFormatEtc(wl::DATADIR_GET, &formats) != wl::S_OK || formats == nullptr)
        {
            return;
        }
        wl::FORMATETC format;
        while (formats->Next(1, &format, nullptr) == wl::S_OK)
        {
            // Zeroed for each format: a format for which no name gets written leaves the first
            // character 0 and is skipped.
            char name[256] = {};
            System::ClipboardFormatNameFromId(format.cfFormat, name, sizeof name);
            if (name[0] != 0)
            {
                m_names.emplace_back(name);
            }
        }
        formats->Release();
    }
    bool IsDone() const override { return m_position >= m_names.size(); }
    void End() override { m_position = m_names.size(); }
    void Reset() override { m_position = 0; }
    void Next() override
    {
        if (m_position < m_names.size())
        {
            ++m_position;
        }
    }
    // Needs IsDone to be false; the text belongs to the iterator and goes away with it.
    const char* GetValue() const override { return m_names[m_position].c_str(); }

private:
    std::vector<std::string> m_names;
    std::size_t m_position = 0;
};
} // namespace

Win32DataObjectClipboard::Win32DataObjectClipboard(wl::IDataObject* data) : m_data(data)
{
    m_data->AddRef();
}

Win32DataObjectClipboard::~Win32DataObjectClipboard()
{
    m_data->Release();
}

bool Win32DataObjectClipboard::SetData(const void* data, int length, const char* formatName)
{
    const unsigned int number = System::ClipboardFormatIdFromName(formatName);
    if (data == nullptr || length <= 0 || number == 0)
    {
        return false;
    }
    const wl::HGLOBAL block = wl::GlobalAlloc(wl::GMEM_MOVEABLE, static_cast<std::size_t>(length));
    void* bytes = block != nullptr ? wl::GlobalLock(block) : nullptr;
    if (bytes == nullptr)
    {
        if (block != nullptr)
        {
            wl::GlobalFree(block);
        }
        return false;
    }
    std::memcpy(bytes, data, static_cast<std::size_t>(length));
    wl::GlobalUnlock(block);
    wl::STGMEDIUM medium;
    medium.tymed = wl::TYMED_HGLOBAL;
    medium.hGlobal = block;
    const wl::FORMATETC format = FormatOf(number);
    // The last argument hands the block over to the data object on success, so it must not be
    // freed here. On failure it still belongs to this method, and ReleaseStgMedium frees it.
    if (m_data->SetData(&format, &medium, 1) != wl::S_OK)
    {
        wl::ReleaseStgMedium(&medium);
        return false;
    }
    return true;
}

bool Win32DataObjectClipboard::HasFormat(const char* formatName)
{
    const unsigned int number = System::ClipboardFormatIdFromName(formatName);
    const wl::FORMATETC format = FormatOf(number);
    return number != 0 && m_data->QueryGetData(&format) == wl::S_OK;
}

Core::IConstBuffer* Win32DataObjectClipboard::GetData(const char* formatName)
{
    const unsigned int number = System::ClipboardFormatIdFromName(formatName);
    if (number == 0)
    {
        return nullptr;
    }
    const wl::FORMATETC format = FormatOf(number);
    wl::STGMEDIUM medium;
    if (m_data->GetData(&format, &medium) != wl::S_OK)
    {
        return nullptr;
    }
    Core::IConstBuffer* buffer = nullptr;
    if (medium.tymed == wl::TYMED_HGLOBAL && medium.hGlobal != nullptr)
    {
        const std::size_t size = wl::GlobalSize(medium.hGlobal);
        const auto* bytes = static_cast<const unsigned char*>(wl::GlobalLock(medium.hGlobal));
        // GlobalLock gives null for an empty block, so size 0 is let through and answers an empty
        // buffer instead of the null that means no data.
        if (bytes != nullptr || size == 0)
        {
            buffer = new CByteBuffer(size > 0 ? std::vector<unsigned char>(bytes, bytes + size)
                                              : std::vector<unsigned char>());
        }
        if (bytes != nullptr)
        {
            wl::GlobalUnlock(medium.hGlobal);
        }
    }
    // Must follow the copy and the unlock, since it may free the block that bytes points into.
    wl::ReleaseStgMedium(&medium);
    return buffer;
}

Containers::IConstValueIterator<const char*>* Win32DataObjectClipboard::EnumFormats()
{
    return new CFormatNames(m_data);
}
} // namespace Orvik::GUI
