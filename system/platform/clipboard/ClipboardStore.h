#pragma once

#include "system/platform/clipboard/ClipboardTypes.h"

#include <string>
#include <vector>

// The process's clipboard: a lock held by one thread at a time, the blocks
// this process put there (owned) or the data of another program fetched on
// demand through the transfer back-end (external), and a sequence number
// that counts every change. Blocks handed out by GetClipboardData stay valid
// until the first OpenClipboard after the clipboard changed.
namespace wl
{
// Fails at once (no wait) while another thread holds the clipboard; the
// owner window is ignored.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// These need the clipboard open on the calling thread.
BOOL EmptyClipboard();
// The store takes the block (a NULL block is refused); a block already
// there under the format is replaced. Answers the block, NULL on failure.
HGLOBAL SetClipboardData(UINT format, HGLOBAL block);
// NULL when the format is not there or cannot be fetched.
HGLOBAL GetClipboardData(UINT format);
// The format after the given one (0 for the first), 0 at the end.
UINT EnumClipboardFormats(UINT format);
// These work without opening.
BOOL IsClipboardFormatAvailable(UINT format);
DWORD GetClipboardSequenceNumber();

class ITransferBackend;
// Installs the back-end that exchanges data with other programs (not owned;
// NULL for none: the clipboard is then this process's alone).
void SetTransferBackend(ITransferBackend* backend);
ITransferBackend* TransferBackend();
// Called by the transfer back-end when another program took the clipboard:
// our blocks are dropped (they stay valid as described above) and the
// sequence number changes.
void NotifyExternalClipboardChange();
// The bytes of a target of our own clipboard data, for another program that
// pastes; false when we do not own the clipboard or cannot give the target.
bool ServeClipboardTarget(const std::string& target, std::vector<BYTE>& bytes);
// The targets our clipboard data can be given as.
std::vector<std::string> OwnClipboardTargets();
} // namespace wl
