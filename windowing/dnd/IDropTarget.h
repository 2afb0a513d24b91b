#pragma once

#include "windowing/dnd/IUnknown.h"

namespace wl
{
class IDataObject;

// A window's receiver of drags. Points are screen coordinates; effect comes
// in as the effects allowed and goes out as the one the target would take.
class IDropTarget : public IUnknown
{
public:
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINT point, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINT point, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINT point, DWORD* effect) = 0;
};
} // namespace wl
