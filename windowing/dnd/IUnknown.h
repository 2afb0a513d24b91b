#pragma once

#include "windowing/dnd/OleTypes.h"

namespace wl
{
// A reference-counted object: the last Release deletes it.
class IUnknown
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
} // namespace wl
