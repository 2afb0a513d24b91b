#include "windowing/controls/ImageList.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Handles.h"
#include "windowing/gdi/BitBlt.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/GdiObjects.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace wl
{
namespace
{
struct ImageListRecord
{
    int cx = 0;
    int cy = 0;
    // One bitmap per image, owned.
    std::vector<HBITMAP> images;
};

struct Lists
{
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<ImageListRecord>> lists;
};

Lists& AllLists()
{
    // Leaky: lists may be destroyed by static destructors.
    static Lists* const lists = new Lists;
    return *lists;
}

std::shared_ptr<ImageListRecord> Find(HIMAGELIST list)
{
    Lists& all = AllLists();
    std::lock_guard lock(all.mutex);
    const auto found = all.lists.find(detail::IdFromHandle(list));
    return found != all.lists.end() ? found->second : nullptr;
}
} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int initial, int)
{
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = std::make_shared<ImageListRecord>();
    record->cx = cx;
    record->cy = cy;
    record->images.reserve(static_cast<std::size_t>(std::max(initial, 0)));
    const std::uint64_t id = detail::NewHandleId();
    Lists& all = AllLists();
    std::lock_guard lock(all.mutex);
    all.lists.emplace(id, std::move(record));
    return detail::HandleFromId<HIMAGELIST>(id);
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP)
{
    const std::shared_ptr<ImageListRecord> record = Find(list);
    BITMAP info;
    if (record == nullptr || GetObject(ToObject(image), sizeof(info), &info) == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const HDC source = CreateCompatibleDC(nullptr);
    const HDC target = CreateCompatibleDC(nullptr);
    const HGDIOBJ previousSource = SelectObject(source, ToObject(image));
    const int count = std::max(info.bmWidth / record->cx, 1);
    std::vector<HBITMAP> added;
    for (int i = 0; i < count; ++i)
    {
        const HBITMAP copy = CreateCompatibleBitmap(nullptr, record->cx, record->cy);
        const HGDIOBJ previousTarget = SelectObject(target, ToObject(copy));
        BitBlt(target, 0, 0, record->cx, record->cy, source, i * record->cx, 0, SRCCOPY);
        SelectObject(target, previousTarget);
        added.push_back(copy);
    }
    if (previousSource != nullptr)
    {
        SelectObject(source, previousSource);
    }
    DeleteDC(target);
    DeleteDC(source);
    Lists& all = AllLists();
    std::lock_guard lock(all.mutex);
    const int first = static_cast<int>(record->images.size());
    record->images.insert(record->images.end(), added.begin(), added.end());
    return first;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    const std::shared_ptr<ImageListRecord> record = Find(list);
    if (record == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(AllLists().mutex);
    return static_cast<int>(record->images.size());
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    std::shared_ptr<ImageListRecord> record;
    {
        Lists& all = AllLists();
        std::lock_guard lock(all.mutex);
        const auto found = all.lists.find(detail::IdFromHandle(list));
        if (found == all.lists.end())
        {
            return 0;
        }
        record = std::move(found->second);
        all.lists.erase(found);
    }
    for (const HBITMAP image : record->images)
    {
        DeleteObject(ToObject(image));
    }
    return 1;
}
} // namespace wl

namespace wl::detail
{
bool DrawListImage(HIMAGELIST list, int index, HDC hdc, int x, int y)
{
    const std::shared_ptr<ImageListRecord> record = Find(list);
    HBITMAP image = nullptr;
    {
        std::lock_guard lock(AllLists().mutex);
        if (record == nullptr || index < 0 || index >= static_cast<int>(record->images.size()))
        {
            return false;
        }
        image = record->images[static_cast<std::size_t>(index)];
    }
    const HDC source = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(source, ToObject(image));
    BitBlt(hdc, x, y, record->cx, record->cy, source, 0, 0, SRCCOPY);
    if (previous != nullptr)
    {
        SelectObject(source, previous);
    }
    DeleteDC(source);
    return true;
}

SIZE ListImageSize(HIMAGELIST list)
{
    const std::shared_ptr<ImageListRecord> record = Find(list);
    return record != nullptr ? SIZE{record->cx, record->cy} : SIZE{};
}
} // namespace wl::detail
