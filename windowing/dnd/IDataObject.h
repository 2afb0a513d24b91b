#pragma once

#include "windowing/dnd/IUnknown.h"

namespace wl
{
class IEnumFORMATETC;

// Data offered in formats, exchanged in global blocks.
class IDataObject : public IUnknown
{
public:
    // Fills the medium with a block the caller owns (ReleaseStgMedium).
    virtual HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT GetDataHere(const FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(const FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(const FORMATETC* format, FORMATETC* canonical) = 0;
    // With release TRUE the object takes the medium, else it copies it.
    virtual HRESULT SetData(const FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) = 0;
};
} // namespace wl
