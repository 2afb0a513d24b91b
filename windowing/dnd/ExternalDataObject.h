#pragma once

#include "windowing/dnd/IDataObject.h"

#include <string>
#include <vector>

namespace wl
{
// The data of another program's drag (or any offer of targets): its formats
// come from the targets offered, and a format's data is fetched from the
// transfer back-end the first time it is asked for (a bounded wait), checked
// and converted, and kept for later requests. Data from outside that does not
// convert fails as DV_E_FORMATETC.
class ExternalDataObject final : public IDataObject
{
public:
    // A new object (one reference) over the back-end's current drag offer.
    static ExternalDataObject* ForCurrentDrag();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(const FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(const FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(const FORMATETC* format, FORMATETC* canonical) override;
    HRESULT SetData(const FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;

private:
    explicit ExternalDataObject(std::vector<std::string> targets);
    ~ExternalDataObject() override;

    struct Fetched
    {
        UINT format;
        HGLOBAL block;
    };

    // The block of a format, fetched when first asked for; NULL on failure.
    HGLOBAL Block(UINT format);

    std::vector<std::string> m_targets;
    std::vector<UINT> m_formats;
    std::vector<Fetched> m_fetched;
    // Formats whose fetch failed are not asked for again.
    std::vector<UINT> m_failed;
    ULONG m_references = 1;
};
} // namespace wl
