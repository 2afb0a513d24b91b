/*
 * Shows a bitmap that follows the pointer during a drag, using a thread-local table that pairs a
 * data object's address with the bitmap and a popup window. InitializeFromBitmap enters the
 * bitmap, the first MoveDragImage creates the popup and later ones reposition it. HideDragImage or
 * the end of the helper removes the record along with its window and bitmap. As the table belongs
 * to the thread, all these calls must come from the thread that entered the bitmap.
 */
#include "windowing/dnd/DragImage.h"

#include "windowing/core/Geometry.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/BitBlt.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"

#include <map>
#include <vector>

namespace wl
{
namespace
{
constexpr const char* kImageClass = "wl.DragImage";

struct DragImageRecord
{
    SHDRAGIMAGE image;
    HWND popup = nullptr;
    bool hidden = false;
};

// The images of this thread's drags by their data.
thread_local std::map<IDataObject*, DragImageRecord> t_images;

// The table is keyed by data object, so finding the record for a window takes a walk through the
// entries. Null means the window has no record, for instance while Forget is destroying it.
DragImageRecord* RecordOfPopup(HWND hwnd)
{
    for (auto& entry : t_images)
    {
        if (entry.second.popup == hwnd)
        {
            return &entry.second;
        }
    }
    return nullptr;
}

LRESULT ImageProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCHITTEST)
    {
        // The popup lies under the pointer, so it must be transparent to hit tests for the window
        // beneath to be found as the target.
        return HTTRANSPARENT;
    }
    if (message == WM_PAINT)
    {
        PAINTSTRUCT paint;
        const HDC hdc = BeginPaint(hwnd, &paint);
        const DragImageRecord* const record = RecordOfPopup(hwnd);
        if (hdc != nullptr && record != nullptr)
        {
            const HDC source = CreateCompatibleDC(hdc);
            const HGDIOBJ previous = SelectObject(source, ToObject(record->image.hbmpDragImage));
            BitBlt(hdc, 0, 0, record->image.sizeDragImage.cx, record->image.sizeDragImage.cy, source, 0, 0,
                   SRCCOPY);
            // The bitmap belongs to the record and outlives this paint, so it is taken out of the
            // temporary context before that is deleted.
            SelectObject(source, previous);
            DeleteDC(source);
        }
        // Runs even when nothing was drawn, since BeginPaint must be paired with EndPaint.
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Forget(IDataObject* data)
{
    const auto found = t_images.find(data);
    if (found == t_images.end())
    {
        return;
    }
    // The record is copied and erased before the window is destroyed, so messages sent during
    // destruction find no record. The bitmap goes last, when no window can paint it.
    const DragImageRecord record = found->second;
    t_images.erase(found);
    if (record.popup != nullptr)
    {
        DestroyWindow(record.popup);
    }
    DeleteObject(ToObject(record.image.hbmpDragImage));
}

class DragImageHelper final : public IDragImageHelper
{
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

    HRESULT InitializeFromBitmap(const SHDRAGIMAGE* image, IDataObject* data) override
    {
        if (image == nullptr || data == nullptr || image->hbmpDragImage == nullptr)
        {
            return E_INVALIDARG;
        }
        // Drops an earlier image for the same data with its popup, so the new record starts
        // without a window and not hidden. From here on the table owns the bitmap; after an error
        // return it stays with the caller.
        Forget(data);
        t_images[data].image = *image;
        // Just the address is kept, with no reference taken. The same address may be listed twice,
        // which does no harm because Forget ignores data without a record.
        m_given.push_back(data);
        return S_OK;
    }

    HRESULT InitializeFromWindow(HWND, POINT*, IDataObject*) override { return S_OK; }
    HRESULT SetFlags(DWORD) override { return S_OK; }
    HRESULT DragEnter(HWND, IDataObject*, POINT*, DWORD) override { return S_OK; }
    HRESULT DragOver(POINT*, DWORD) override { return S_OK; }
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject*, POINT*, DWORD) override { return S_OK; }

    HRESULT Show(BOOL show) override
    {
        for (auto& entry : t_images)
        {
            // Applies to all images of the thread, not just this helper's. The flag is stored even
            // without a popup, so that a later first move respects it.
            entry.second.hidden = show == 0;
            if (entry.second.popup != nullptr)
            {
                ShowWindow(entry.second.popup, show != 0 ? SW_SHOWNA : SW_HIDE);
            }
        }
        return S_OK;
    }

private:
    // The images go with the helper, so none outlives the data it was given to.
    ~DragImageHelper() override
    {
        for (IDataObject* data : m_given)
        {
            Forget(data);
        }
    }

    std::vector<IDataObject*> m_given;
    ULONG m_references = 1;
};
} // namespace

IDragImageHelper* CreateDragImageHelper()
{
    return new DragImageHelper;
}

void MoveDragImage(IDataObject* data, POINT screen)
{
    const auto found = t_images.find(data);
    if (found == t_images.end())
    {
        return;
    }
    DragImageRecord& record = found->second;
    // ptOffset is the pointer's position inside the image: with the pointer at (500, 300) and an
    // offset of (16, 8), the popup's corner goes to (484, 292).
    const int x = screen.x - record.image.ptOffset.x;
    const int y = screen.y - record.image.ptOffset.y;
    if (record.popup == nullptr)
    {
        WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &ImageProcedure;
        windowClass.lpszClassName = kImageClass;
        // Registered once per layer life; a second registration fails harmlessly.
        RegisterClassEx(&windowClass);
        record.popup = CreateWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kImageClass, "",
                                      WS_POPUP, x, y, record.image.sizeDragImage.cx,
                                      record.image.sizeDragImage.cy, nullptr, nullptr, nullptr, nullptr);
        // Shown without activation, so the window in use keeps its focus. If creation failed,
        // popup stays null and the next move tries again.
        if (record.popup != nullptr && !record.hidden)
        {
            ShowWindow(record.popup, SW_SHOWNA);
        }
        return;
    }
    // The zero width and height are ignored because of SWP_NOSIZE; the popup keeps the size of the
    // image.
    SetWindowPos(record.popup, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void HideDragImage(IDataObject* data)
{
    Forget(data);
}
} // namespace wl
