#pragma once

#include "system/platform/clipboard/ClipboardTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace wl
{
// The exchange of clipboard and drag data with other programs, implemented
// by a back-end of the window layer (X selections, or the fake of headless
// tests) and installed with SetTransferBackend. Targets are the names data
// is offered under between programs ("UTF8_STRING", "text/uri-list", the
// names of registered formats).
class ITransferBackend
{
public:
    // Our process has put new data on the clipboard: offer it to other
    // programs, which ask for it through ServeClipboardTarget.
    virtual void ClaimClipboard() = 0;
    // The targets of the data another program has on the clipboard; empty
    // when there is none or the clipboard is ours.
    virtual std::vector<std::string> ExternalClipboardTargets() = 0;
    // The bytes of one target (at most kMaxTransferBytes, within a bounded
    // wait); false when the owner does not answer in time or at all.
    virtual bool FetchClipboardTarget(const std::string& target, std::vector<BYTE>& bytes) = 0;
    // The same for the data of the drag another program is making over one
    // of our windows.
    virtual std::vector<std::string> ExternalDragTargets() = 0;
    virtual bool FetchDragTarget(const std::string& target, std::vector<BYTE>& bytes) = 0;

    // Our drag, offering the targets, is over no window of ours (screen
    // coordinates): the effect (DROPEFFECT flags within allowed) another
    // program's window there accepts, 0 for none.
    virtual DWORD OutgoingDragOver(int x, int y, DWORD allowed, const std::vector<std::string>& targets) = 0;
    // Our drag left the other program's window or was cancelled over it.
    virtual void OutgoingDragLeave() = 0;
    // Our drag is dropped there: the program fetches the targets it wants
    // through render; answers the effect it performed, 0 when the window
    // there refuses the drop (it is left then).
    virtual DWORD OutgoingDrop(int x, int y, DWORD allowed, const std::vector<std::string>& targets,
                               const std::function<bool(const std::string&, std::vector<BYTE>&)>& render) = 0;
    virtual ~ITransferBackend() = default;
};
} // namespace wl
