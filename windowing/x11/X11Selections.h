#pragma once

#include "system/platform/clipboard/ITransferBackend.h"

namespace wl::x11
{
// The X server's CLIPBOARD selection for the clipboard store. A servant
// thread with a connection of its own owns the selection for our data and
// answers other programs (TARGETS, TIMESTAMP, the targets of our formats,
// INCR above 256 KiB), fetches other programs' data (at most
// kMaxTransferBytes within 1 s) and follows owner changes through XFixes.
// It is also the XDND source of our drags over other programs' windows,
// serving XdndSelection like the clipboard; a window that leaves a message
// unanswered for 1 s refuses the drag. Calls from other threads are handed
// to the servant and waited for.
class X11Selections : public ITransferBackend
{
public:
    // Starts the servant and installs it as the clipboard's transfer
    // back-end; nothing when it runs already. False when the display cannot
    // be opened.
    static bool Start();
    // Hands our clipboard data to a clipboard manager when one runs, then
    // uninstalls the back-end and joins the servant.
    static void Stop();
    // The targets of the drag another program makes over our windows
    // (XdndSelection), empty when none.
    static void SetExternalDrag(std::vector<std::string> targets);

    void ClaimClipboard() override;
    std::vector<std::string> ExternalClipboardTargets() override;
    bool FetchClipboardTarget(const std::string& target, std::vector<BYTE>& bytes) override;
    std::vector<std::string> ExternalDragTargets() override;
    bool FetchDragTarget(const std::string& target, std::vector<BYTE>& bytes) override;
    DWORD OutgoingDragOver(int x, int y, DWORD allowed, const std::vector<std::string>& targets) override;
    void OutgoingDragLeave() override;
    DWORD OutgoingDrop(int x, int y, DWORD allowed, const std::vector<std::string>& targets,
                       const std::function<bool(const std::string&, std::vector<BYTE>&)>& render) override;
};
} // namespace wl::x11
