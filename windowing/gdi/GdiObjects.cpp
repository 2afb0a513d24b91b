/*
 * Keeps the process-wide tables that turn handles into brushes, bitmaps, fonts and device
 * contexts, and builds the public object calls on them. Lookups return shared pointers, so a
 * record stays usable after the lock is released even if another thread deletes its handle
 * meanwhile. The table mutex is not recursive: functions that need a lookup or a new object do
 * that before they lock or after they unlock.
 */
#include "windowing/gdi/GdiObjects.h"

#include "windowing/core/Dpi.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Handles.h"
#include "windowing/core/Region.h"
#include "windowing/core/RegionObjects.h"
#include "windowing/core/SysColors.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjectTable.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace wl::detail
{
namespace
{
using Object =
    std::variant<std::shared_ptr<BrushObject>, std::shared_ptr<BitmapObject>, std::shared_ptr<FontObject>>;

// Leaky, so that static destructors may still delete objects.
struct ObjectTable
{
    // Guards the members below.
    std::mutex mutex;
    // One map serves the three kinds; the variant's active alternative tells which kind an id
    // names.
    std::unordered_map<std::uint64_t, Object> objects;
    // Ids of entries in objects that DeleteObject must leave in place.
    std::unordered_set<std::uint64_t> stock;
    std::unordered_map<std::uint64_t, std::shared_ptr<DeviceContext>> dcs;
    // Window id to its own DC.
    std::unordered_map<std::uint64_t, HDC> ownDCs;
};

ObjectTable& Table()
{
    static ObjectTable* const table = new ObjectTable;
    return *table;
}

// Copies the shared pointer while the lock is held. The kind is checked through the variant, so a
// font handle looked up as a brush gives null, just as an unknown handle does.
template <typename Record> std::shared_ptr<Record> Find(const void* handle)
{
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.objects.find(IdFromHandle(handle));
    if (found == table.objects.end())
    {
        return nullptr;
    }
    const auto* const record = std::get_if<std::shared_ptr<Record>>(&found->second);
    return record != nullptr ? *record : nullptr;
}

// The object and its stock mark go in under one lock, so no other thread can delete a stock object
// between the two steps.
template <typename Handle> Handle Add(Object object, bool stock = false)
{
    const std::uint64_t id = NewHandleId();
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.objects.emplace(id, std::move(object));
    if (stock)
    {
        table.stock.insert(id);
    }
    return HandleFromId<Handle>(id);
}

// Makes a new object at each call; GetStockObject is what keeps them single. It also limits the
// argument to the brushes and DEFAULT_GUI_FONT, so whatever is not a brush here is made as the
// font.
HGDIOBJ MakeStock(int object)
{
    if (object >= WHITE_BRUSH && object <= NULL_BRUSH)
    {
        // Indexed by the stock number, so the order must follow the constants: DKGRAY_BRUSH is 3
        // and gets 64, 64, 64. The last entry only fills the slot of NULL_BRUSH, which is marked
        // hollow.
        static const COLORREF colors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                          RGB(64, 64, 64),    RGB(0, 0, 0),       RGB(0, 0, 0)};
        auto brush = std::make_shared<BrushObject>();
        brush->color = colors[object];
        brush->hollow = object == NULL_BRUSH;
        return ToObject(Add<HBRUSH>(brush, true));
    }
    LOGFONT logFont;
    GetMessageFont(logFont);
    // This adds the font through AddFont, which locks the table itself, so the lock for the stock
    // mark can only be taken afterwards.
    const HFONT font = CreateFontIndirect(&logFont);
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.stock.insert(IdFromHandle(font));
    return ToObject(font);
}
} // namespace

std::shared_ptr<BrushObject> FindBrush(HBRUSH brush)
{
    return Find<BrushObject>(brush);
}

std::shared_ptr<BitmapObject> FindBitmap(HBITMAP bitmap)
{
    return Find<BitmapObject>(bitmap);
}

std::shared_ptr<FontObject> FindFont(HFONT font)
{
    return Find<FontObject>(font);
}

HBRUSH AddBrush(std::shared_ptr<BrushObject> brush)
{
    return Add<HBRUSH>(std::move(brush));
}

HBRUSH AddStockBrush(std::shared_ptr<BrushObject> brush)
{
    return Add<HBRUSH>(std::move(brush), true);
}

HBITMAP AddBitmap(std::shared_ptr<BitmapObject> bitmap)
{
    return Add<HBITMAP>(std::move(bitmap));
}

HFONT AddFont(std::shared_ptr<FontObject> font)
{
    return Add<HFONT>(std::move(font));
}

std::shared_ptr<DeviceContext> FindDC(HDC hdc)
{
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.dcs.find(IdFromHandle(hdc));
    return found != table.dcs.end() ? found->second : nullptr;
}

// Gives the DC its handle and fills in a font and a brush where the caller set none. The defaults
// come before the lock, because making a stock object locks the same table and would deadlock.
HDC AddDC(std::shared_ptr<DeviceContext> dc)
{
    InstallGdiBridge();
    const std::uint64_t id = NewHandleId();
    dc->handle = HandleFromId<HDC>(id);
    if (dc->state.font == nullptr)
    {
        dc->state.font = DefaultFont();
    }
    if (dc->state.brush == nullptr)
    {
        dc->state.brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.dcs.emplace(id, dc);
    return dc->handle;
}

void RemoveDC(HDC hdc)
{
    // Declared before the lock and so destroyed after it: if this is the last reference, the
    // record is torn down with the table unlocked.
    std::shared_ptr<DeviceContext> removed;
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.dcs.find(IdFromHandle(hdc));
    if (found != table.dcs.end())
    {
        removed = std::move(found->second);
        table.dcs.erase(found);
    }
}

HDC FindOwnDC(HWND hwnd)
{
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.ownDCs.find(IdFromHandle(hwnd));
    return found != table.ownDCs.end() ? found->second : nullptr;
}

void SetOwnDC(HWND hwnd, HDC hdc)
{
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.ownDCs[IdFromHandle(hwnd)] = hdc;
}

// Removes the window's entry and its DC record under one lock, so no lookup can find the entry
// while its DC is already gone. A window without an own DC is left alone.
void ForgetOwnDC(HWND hwnd)
{
    std::shared_ptr<DeviceContext> removed;
    {
        ObjectTable& table = Table();
        std::lock_guard lock(table.mutex);
        const auto found = table.ownDCs.find(IdFromHandle(hwnd));
        if (found == table.ownDCs.end())
        {
            return;
        }
        const auto dc = table.dcs.find(IdFromHandle(found->second));
        if (dc != table.dcs.end())
        {
            removed = std::move(dc->second);
            table.dcs.erase(dc);
        }
        table.ownDCs.erase(found);
    }
    // The surface is destroyed once the lock is released, so other threads' lookups do not wait
    // for cairo.
    if (removed != nullptr && removed->windowSurface != nullptr)
    {
        cairo_surface_destroy(removed->windowSurface);
    }
}

HFONT DefaultFont()
{
    return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
} // namespace wl::detail

namespace wl
{
HGDIOBJ GetStockObject(int object)
{
    // Separate from the table mutex, which MakeStock takes while this one is held. Code that holds
    // the table mutex must therefore not call GetStockObject.
    static std::mutex mutex;
    // By object and, for the font, the system DPI it was made for.
    static std::map<std::pair<int, UINT>, HGDIOBJ> made;
    if (!((object >= WHITE_BRUSH && object <= NULL_BRUSH) || object == SYSTEM_FONT ||
          object == DEFAULT_GUI_FONT))
    {
        return nullptr;
    }
    if (object == SYSTEM_FONT)
    {
        object = DEFAULT_GUI_FONT;
    }
    // Brushes do not depend on the DPI and share the key 0. The font is kept per DPI: after use at
    // 96 and at 144 there are two entries, and handles given out earlier stay valid.
    const UINT dpi = object == DEFAULT_GUI_FONT ? GetDpiForSystem() : 0;
    std::lock_guard lock(mutex);
    // The first request inserts a null entry. If the creation fails it stays null, and the next
    // call tries again.
    HGDIOBJ& stock = made[{object, dpi}];
    if (stock == nullptr)
    {
        stock = detail::MakeStock(object);
    }
    return stock;
}

// Tries the kinds in turn, since the handle's type does not tell which one it is. Brushes and
// fonts are stored in the DC's state as handles, not as records, so selecting one does not keep
// its record alive.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr || object == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    detail::DcState& state = dc->state;
    if (detail::FindBrush(reinterpret_cast<HBRUSH>(object)) != nullptr)
    {
        return ToObject(std::exchange(state.brush, reinterpret_cast<HBRUSH>(object)));
    }
    if (detail::FindFont(reinterpret_cast<HFONT>(object)) != nullptr)
    {
        return ToObject(std::exchange(state.font, reinterpret_cast<HFONT>(object)));
    }
    if (detail::FindBitmap(reinterpret_cast<HBITMAP>(object)) != nullptr)
    {
        // Read before SelectBitmap is called, as the old handle is the answer on success. It can
        // be null, so a null answer alone does not prove a failure.
        const HBITMAP previous = state.bitmap;
        if (dc->kind != detail::DcKind::Memory ||
            !detail::SelectBitmap(*dc, reinterpret_cast<HBITMAP>(object)))
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return ToObject(previous);
    }
    detail::PixelRegion region;
    if (detail::ReadRegion(reinterpret_cast<HRGN>(object), region))
    {
        // For a region the answer is SelectClipRgn's result code cast to a handle, not a previous
        // object, so it must not be selected back or deleted.
        return reinterpret_cast<HGDIOBJ>(
            static_cast<std::intptr_t>(SelectClipRgn(hdc, reinterpret_cast<HRGN>(object))));
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    const std::shared_ptr<detail::DeviceContext> dc = detail::FindDC(hdc);
    if (dc == nullptr)
    {
        return nullptr;
    }
    switch (type)
    {
    case OBJ_BRUSH:
        return ToObject(dc->state.brush);
    case OBJ_FONT:
        return ToObject(dc->state.font);
    case OBJ_BITMAP:
        return ToObject(dc->state.bitmap);
    default:
        return nullptr;
    }
}

// Regions are kept apart from the object table and are tried first. Deleting a stock object
// reports success and changes nothing. For the rest, erasing drops the table's reference, and the
// record lives on while another thread still holds a pointer to it.
BOOL DeleteObject(HGDIOBJ object)
{
    if (detail::DeleteRegion(reinterpret_cast<HRGN>(object)))
    {
        return 1;
    }
    // Besides the check, this reference outlives the lock below, so the erase does not free the
    // pixels while the table is locked.
    std::shared_ptr<detail::BitmapObject> bitmap = detail::FindBitmap(reinterpret_cast<HBITMAP>(object));
    if (bitmap != nullptr && bitmap->selectedInto != nullptr)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    detail::ObjectTable& table = detail::Table();
    std::lock_guard lock(table.mutex);
    const std::uint64_t id = detail::IdFromHandle(object);
    if (table.stock.count(id) != 0)
    {
        return 1;
    }
    return table.objects.erase(id) != 0 ? 1 : 0;
}

// A null buffer asks for the size. A buffer too small for the smallest form gets 0 and is not
// written to, so there are no partial copies.
int GetObject(HGDIOBJ object, int size, void* buffer)
{
    if (const auto bitmap = detail::FindBitmap(reinterpret_cast<HBITMAP>(object)))
    {
        DIBSECTION section;
        section.dsBm.bmWidth = bitmap->width;
        section.dsBm.bmHeight = bitmap->height;
        section.dsBm.bmWidthBytes = bitmap->stride;
        section.dsBm.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
        // Only sections show their pixels; a bitmap from CreateCompatibleBitmap reports null here.
        section.dsBm.bmBits = bitmap->section ? bitmap->bits.get() : nullptr;
        section.dsBmih.biWidth = bitmap->width;
        // The record keeps a positive height and a flag, so the sign is put back: 200 top-down
        // rows are reported as -200.
        section.dsBmih.biHeight = bitmap->topDown ? -bitmap->height : bitmap->height;
        section.dsBmih.biBitCount = static_cast<WORD>(bitmap->bitsPerPixel);
        section.dsBmih.biSizeImage = static_cast<DWORD>(bitmap->stride * bitmap->height);
        section.dsBmih.biClrUsed = static_cast<DWORD>(bitmap->colors.size());
        // The full DIBSECTION needs both a section and room for it; otherwise the answer is a
        // BITMAP. As dsBm is the first member, one copy from the start serves both. The size
        // counts even with a null buffer: a size of 0 answers sizeof(BITMAP) for a section too.
        const int wanted = bitmap->section && size >= static_cast<int>(sizeof(DIBSECTION))
                               ? static_cast<int>(sizeof(DIBSECTION))
                               : static_cast<int>(sizeof(BITMAP));
        if (buffer == nullptr)
        {
            return wanted;
        }
        if (size < static_cast<int>(sizeof(BITMAP)))
        {
            return 0;
        }
        std::memcpy(buffer, &section, static_cast<std::size_t>(wanted));
        return wanted;
    }
    if (const auto font = detail::FindFont(reinterpret_cast<HFONT>(object)))
    {
        if (buffer == nullptr)
        {
            return sizeof(LOGFONT);
        }
        if (size < static_cast<int>(sizeof(LOGFONT)))
        {
            return 0;
        }
        std::memcpy(buffer, &font->logFont, sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}
} // namespace wl

namespace wl
{
// Gathers the handles under the lock and flushes after it, because FindBitmap locks the same
// mutex. A handle that no longer names a bitmap by then is skipped.
BOOL GdiFlush()
{
    // Only bitmaps selected into DCs hold unflushed drawing, and only those
    // of the calling thread's DCs are its own to flush.
    std::vector<HBITMAP> selected;
    {
        detail::ObjectTable& table = detail::Table();
        std::lock_guard lock(table.mutex);
        for (const auto& [id, dc] : table.dcs)
        {
            if (dc->thread == std::this_thread::get_id() && dc->state.bitmap != nullptr)
            {
                selected.push_back(dc->state.bitmap);
            }
        }
    }
    for (const HBITMAP bitmap : selected)
    {
        if (const auto record = detail::FindBitmap(bitmap))
        {
            record->Flush();
        }
    }
    return 1;
}
} // namespace wl
