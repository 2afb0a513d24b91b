#pragma once

#include "windowing/dnd/IUnknown.h"

namespace wl
{
// Walks the formats a data object offers.
class IEnumFORMATETC : public IUnknown
{
public:
    // Copies up to count formats; S_OK when all were there, else S_FALSE.
    virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** clone) = 0;
};
} // namespace wl
