#pragma once

#include "foundation/serialization/IClipboard.h"

namespace wl
{
class IDataObject;
}

namespace Orvik::GUI
{
// The clipboard view of a native data object (holding one reference):
// formats by their framework names, data in global blocks.
class Win32DataObjectClipboard : public System::IClipboard
{
public:
    explicit Win32DataObjectClipboard(wl::IDataObject* data);
    Win32DataObjectClipboard(const Win32DataObjectClipboard&) = delete;
    Win32DataObjectClipboard& operator=(const Win32DataObjectClipboard&) = delete;
    ~Win32DataObjectClipboard() override;

    bool Clear() override { return false; }
    bool SetData(const void* data, int length, const char* formatName) override;
    bool HasFormat(const char* formatName) override;
    unsigned int GetSequenceNumber() override { return 0xFFFFFFFFu; }
    // A copy of the block, owned by the caller.
    Core::IConstBuffer* GetData(const char* formatName) override;
    Containers::IConstValueIterator<const char*>* EnumFormats() override;

private:
    wl::IDataObject* m_data;
};
} // namespace Orvik::GUI
