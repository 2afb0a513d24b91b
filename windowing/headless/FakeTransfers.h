#pragma once

#include "windowing/core/Types.h"
#include "system/platform/clipboard/ITransferBackend.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wl::headless
{
using TargetData = std::map<std::string, std::vector<BYTE>>;

// What another program received from a drag of ours dropped on it.
struct ExternalDropRecord
{
    POINT point;
    DWORD effect = 0;
    // The targets we offered, and the data of each as rendered for it.
    std::vector<std::string> offered;
    TargetData data;
};

// Other programs, as headless tests play them: one that copies to and
// pastes from the clipboard, one that drags over our windows, and drop
// zones of other programs' windows for our drags. Synchronous and
// deterministic; used from the test's GUI thread.
class FakeTransfers : public ITransferBackend
{
public:
    // Another program copies: the data (target → bytes) becomes the
    // clipboard's.
    void SetExternalClipboard(TargetData data);
    // Another program pastes one target of our clipboard data; nothing when
    // we do not own the clipboard or cannot give that target.
    std::optional<std::vector<BYTE>> ExternalClipboardRequest(const std::string& target);
    // The targets another program is offered for our clipboard data.
    std::vector<std::string> ExternalTargetsRequest() const;
    // How often our process claimed the clipboard, and how often a target
    // of another program's clipboard or drag was fetched.
    int ClaimCount() const { return m_claims; }
    int FetchCount() const { return m_fetches; }

    // Another program drags the data over our windows (screen points, MK_*
    // keys); each call answers the effect our window there accepts.
    DWORD BeginExternalDrag(TargetData data, POINT screen, DWORD keys, DWORD allowed);
    DWORD ExternalDragMove(POINT screen, DWORD keys);
    DWORD ExternalDrop(POINT screen, DWORD keys);
    void ExternalCancel();

    // A window of another program that takes our drags with the effect;
    // drops outside every zone are refused and not recorded.
    void ExternalDropZone(RECT screen, DWORD effect);
    const std::vector<ExternalDropRecord>& ExternalDrops() const { return m_drops; }
    // The targets our last drag over another program's window announced.
    const std::vector<std::string>& AnnouncedTargets() const { return m_announced; }

    void ClaimClipboard() override;
    std::vector<std::string> ExternalClipboardTargets() override;
    bool FetchClipboardTarget(const std::string& target, std::vector<BYTE>& bytes) override;
    std::vector<std::string> ExternalDragTargets() override;
    bool FetchDragTarget(const std::string& target, std::vector<BYTE>& bytes) override;
    DWORD OutgoingDragOver(int x, int y, DWORD allowed, const std::vector<std::string>& targets) override;
    void OutgoingDragLeave() override;
    DWORD OutgoingDrop(int x, int y, DWORD allowed, const std::vector<std::string>& targets,
                       const std::function<bool(const std::string&, std::vector<BYTE>&)>& render) override;

private:
    struct DropZone
    {
        RECT rect;
        DWORD effect;
    };

    static bool Fetch(const TargetData& data, const std::string& target, std::vector<BYTE>& bytes);
    DWORD ZoneEffect(int x, int y, DWORD allowed) const;

    TargetData m_clipboard;
    TargetData m_drag;
    DWORD m_dragAllowed = 0;
    std::vector<DropZone> m_zones;
    std::vector<ExternalDropRecord> m_drops;
    std::vector<std::string> m_announced;
    int m_claims = 0;
    int m_fetches = 0;
};

// Installs a fresh fake as the transfer back-end of the clipboard and of
// drag and drop; it stays installed until the last ReleaseLayer.
FakeTransfers& UseFakeTransfers();
} // namespace wl::headless
