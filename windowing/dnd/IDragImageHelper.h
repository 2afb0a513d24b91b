#pragma once

#include "windowing/dnd/IUnknown.h"

namespace wl
{
class IDataObject;

// The image shown under the pointer during a drag.
struct SHDRAGIMAGE
{
    SIZE sizeDragImage;
    // The pointer's position inside the image.
    POINT ptOffset;
    HBITMAP hbmpDragImage = nullptr;
    COLORREF crColorKey = 0;
};

constexpr DWORD DSH_ALLOWDROPDESCRIPTIONTEXT = 0x0001;

// Gives a drag an image (the source side) and lets a target show it (the
// target side). In-process drags move the image with the pointer themselves,
// so the target side only needs Show.
class IDragImageHelper : public IUnknown
{
public:
    // The helper takes the bitmap; it is shown by the drag of the data until
    // the drag ends or the helper goes.
    virtual HRESULT InitializeFromBitmap(const SHDRAGIMAGE* image, IDataObject* data) = 0;
    // An image of the window's choosing; the layer has none to offer, so the
    // drag goes without one.
    virtual HRESULT InitializeFromWindow(HWND hwnd, POINT* point, IDataObject* data) = 0;
    virtual HRESULT SetFlags(DWORD flags) = 0;

    virtual HRESULT DragEnter(HWND target, IDataObject* data, POINT* point, DWORD effect) = 0;
    virtual HRESULT DragOver(POINT* point, DWORD effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, POINT* point, DWORD effect) = 0;
    virtual HRESULT Show(BOOL show) = 0;
};
} // namespace wl
