/*
 * Simulates the other side of clipboard and drag transfers, in both directions. Incoming data is
 * held in maps from target name to bytes, which the layer reads back through the fetch methods;
 * incoming drags are steered into the registered drag sink. Outgoing drags are tested against
 * configured drop zones, and accepted drops are recorded with their rendered data. A drag's data
 * has to stay in place until the sink has handled the drop or the leave.
 */
#include "windowing/headless/FakeTransfers.h"

#include "windowing/core/Layer.h"
#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/IExternalDragSink.h"

namespace wl::headless
{
void FakeTransfers::SetExternalClipboard(TargetData data)
{
    // Stored before the notification, so a listener that fetches at once gets the new data.
    m_clipboard = std::move(data);
    NotifyExternalClipboardChange();
}

std::optional<std::vector<BYTE>> FakeTransfers::ExternalClipboardRequest(const std::string& target)
{
    std::vector<BYTE> bytes;
    if (!ServeClipboardTarget(target, bytes))
    {
        // No value means the target was not served; an empty vector means it was served with no
        // bytes.
        return std::nullopt;
    }
    return bytes;
}

std::vector<std::string> FakeTransfers::ExternalTargetsRequest() const
{
    return OwnClipboardTargets();
}

// Data and allowed effects are stored before the first move, because the sink may fetch while
// handling it. Later moves and the drop reuse the same allowed effects.
DWORD FakeTransfers::BeginExternalDrag(TargetData data, POINT screen, DWORD keys, DWORD allowed)
{
    m_drag = std::move(data);
    m_dragAllowed = allowed;
    return ExternalDragMove(screen, keys);
}

DWORD FakeTransfers::ExternalDragMove(POINT screen, DWORD keys)
{
    IExternalDragSink* const sink = ExternalDragSink();
    return sink != nullptr ? sink->ExternalDragOver(screen.x, screen.y, keys, m_dragAllowed) : 0;
}

DWORD FakeTransfers::ExternalDrop(POINT screen, DWORD keys)
{
    IExternalDragSink* const sink = ExternalDragSink();
    const DWORD effect = sink != nullptr ? sink->ExternalDrop(screen.x, screen.y, keys, m_dragAllowed) : 0;
    // Cleared only after the sink returns, since it may fetch the data during the drop.
    m_drag.clear();
    return effect;
}

void FakeTransfers::ExternalCancel()
{
    if (IExternalDragSink* const sink = ExternalDragSink())
    {
        sink->ExternalDragLeave();
    }
    m_drag.clear();
}

void FakeTransfers::ExternalDropZone(RECT screen, DWORD effect)
{
    m_zones.push_back(DropZone{screen, effect});
}

void FakeTransfers::ClaimClipboard()
{
    // A claim by the layer displaces the external data, so later fetches find nothing.
    m_clipboard.clear();
    ++m_claims;
}

std::vector<std::string> FakeTransfers::ExternalClipboardTargets()
{
    std::vector<std::string> targets;
    for (const auto& entry : m_clipboard)
    {
        targets.push_back(entry.first);
    }
    return targets;
}

bool FakeTransfers::Fetch(const TargetData& data, const std::string& target, std::vector<BYTE>& bytes)
{
    const auto found = data.find(target);
    // Data of exactly the limit still passes. On failure the caller's bytes are left untouched.
    if (found == data.end() || found->second.size() > kMaxTransferBytes)
    {
        return false;
    }
    bytes = found->second;
    return true;
}

bool FakeTransfers::FetchClipboardTarget(const std::string& target, std::vector<BYTE>& bytes)
{
    // Counts attempts, failed ones included, in one counter shared with drag fetches.
    ++m_fetches;
    return Fetch(m_clipboard, target, bytes);
}

std::vector<std::string> FakeTransfers::ExternalDragTargets()
{
    std::vector<std::string> targets;
    for (const auto& entry : m_drag)
    {
        targets.push_back(entry.first);
    }
    return targets;
}

bool FakeTransfers::FetchDragTarget(const std::string& target, std::vector<BYTE>& bytes)
{
    ++m_fetches;
    return Fetch(m_drag, target, bytes);
}

DWORD FakeTransfers::ZoneEffect(int x, int y, DWORD allowed) const
{
    for (const DropZone& zone : m_zones)
    {
        // Right and bottom edges lie outside the zone. Where zones overlap, the first one added
        // decides, even if masking leaves nothing: effect 2 with only 1 allowed answers 0.
        if (x >= zone.rect.left && x < zone.rect.right && y >= zone.rect.top && y < zone.rect.bottom)
        {
            return zone.effect & allowed;
        }
    }
    return 0;
}

DWORD FakeTransfers::OutgoingDragOver(int x, int y, DWORD allowed, const std::vector<std::string>& targets)
{
    m_announced = targets;
    return ZoneEffect(x, y, allowed);
}

void FakeTransfers::OutgoingDragLeave() {}

DWORD FakeTransfers::OutgoingDrop(int x, int y, DWORD allowed, const std::vector<std::string>& targets,
                                  const std::function<bool(const std::string&, std::vector<BYTE>&)>& render)
{
    ExternalDropRecord record;
    record.point = POINT{x, y};
    record.effect = ZoneEffect(x, y, allowed);
    // A refused drop renders nothing and leaves no record.
    if (record.effect == 0)
    {
        return 0;
    }
    record.offered = targets;
    for (const std::string& target : targets)
    {
        std::vector<BYTE> bytes;
        // A target that fails to render stays in the offered list but has no data entry.
        if (render(target, bytes))
        {
            record.data.emplace(target, std::move(bytes));
        }
    }
    m_drops.push_back(record);
    return record.effect;
}

// Each call replaces the previous fake with a fresh one, so references from an earlier call must
// no longer be used.
FakeTransfers& UseFakeTransfers()
{
    static FakeTransfers* fake = nullptr;
    delete fake;
    fake = new FakeTransfers;
    SetTransferBackend(fake);
    AtLastRelease([] { SetTransferBackend(nullptr); });
    return *fake;
}
} // namespace wl::headless
