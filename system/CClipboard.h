#pragma once

#include "foundation/serialization/IClipboard.h"

namespace Orvik::System
{
// The process's clipboard as an IClipboard. Each operation opens the
// clipboard (retrying for up to 90 ms while another thread holds it) and
// closes it before returning, unless an outer holder keeps it open: opening
// nests, and a live formats iterator holds one level. Used from the GUI
// thread; not safe for concurrent use.
class CClipboard : public virtual IClipboard
{
public:
    static IClipboard& GetInstance();

    bool Clear() override;
    bool SetData(const void* data, int length, const char* formatName) override;
    bool HasFormat(const char* formatName) override;
    unsigned int GetSequenceNumber() override;
    Core::IConstBuffer* GetData(const char* formatName) override;
    Containers::IConstValueIterator<const char*>* EnumFormats() override;

    bool Open();
    void Close();

private:
    class CWin32ClipboardFormatsIter;

    CClipboard() = default;

    int m_openCount = 0;
};
} // namespace Orvik::System
