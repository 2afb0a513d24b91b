/*
 * Reads key and character messages through one class, where the message decides which getters have
 * an answer. A character has no virtual key, and a key message has no text.
 */
#include "gui/CWin32KeyEvent.h"

#include "windowing/core/Messages.h"
#include "system/platform/CUTF8Converter.h"

#include <cstring>

namespace Orvik::GUI
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;
}

bool CWin32KeyEvent::IsCharacter() const
{
    return GetNativeEvent().GetMessage() == wl::WM_CHAR;
}

Keys::EVirtualKey CWin32KeyEvent::GetKey() const
{
    return IsCharacter() ? Keys::kNone : ToVirtualKey(static_cast<unsigned>(WParam()));
}

char CWin32KeyEvent::GetChar() const
{
    return IsCharacter() ? static_cast<char>(WParam() & 0xFF) : static_cast<char>(0xFF);
}

const char* CWin32KeyEvent::GetUTF8Char() const
{
    if (!IsCharacter())
    {
        return nullptr;
    }
    auto code = static_cast<char32_t>(WParam());
    // Lone surrogates and values past the Unicode range have no valid UTF-8 form.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    {
        code = kReplacement;
    }
    char16_t wide[3] = {};
    if (code >= 0x10000)
    {
        // U+1F600 leaves 0xF600 and becomes the pair D83D DE00.
        wide[0] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        wide[1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
    else
    {
        wide[0] = static_cast<char16_t>(code);
    }
    System::CUTF8Converter converter;
    const char* utf8 = converter.ToMultiByte(System::CUTF8Converter::kCodePageUTF8, wide);
    // Clearing first keeps the text terminated after at most four bytes. The next call overwrites
    // it.
    std::memset(m_utf8, 0, sizeof m_utf8);
    if (utf8 != nullptr)
    {
        std::strncpy(m_utf8, utf8, sizeof m_utf8 - 1);
    }
    return m_utf8;
}
} // namespace Orvik::GUI
