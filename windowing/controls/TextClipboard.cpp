/*
 * Puts a string on the clipboard as CF_UNICODETEXT and reads it back, closing the clipboard after
 * each successful open.
 */
#include "windowing/controls/TextClipboard.h"

#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/FormatConversions.h"
#include "system/platform/clipboard/GlobalMemory.h"

namespace wl::detail
{
bool SetClipboardText(const std::string& text)
{
    Bytes block;
    // Converts first, so text that cannot be converted leaves the clipboard untouched.
    if (!MakeUnicodeText(text, block) || !OpenClipboard(nullptr))
    {
        return false;
    }
    HGLOBAL handle = GlobalFromBytes(block.data(), block.size());
    const bool set = handle != nullptr && EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, handle) != nullptr;
    // The clipboard owns the block only after SetClipboardData succeeds; until then it must be
    // freed here.
    if (!set && handle != nullptr)
    {
        GlobalFree(handle);
    }
    CloseClipboard();
    return set;
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
    {
        return text;
    }
    if (HGLOBAL handle = GetClipboardData(CF_UNICODETEXT))
    {
        if (const void* data = GlobalLock(handle))
        {
            ReadUnicodeText(data, GlobalSize(handle), text);
            GlobalUnlock(handle);
        }
    }
    CloseClipboard();
    return text;
}
} // namespace wl::detail
