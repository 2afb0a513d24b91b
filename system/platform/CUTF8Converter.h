#pragma once

namespace Orvik::System
{
// Converts single texts between UTF-8 and UTF-16 for code that talks to
// UTF-16 interfaces (the XML reader, for one). Each direction has a buffer
// that the converter keeps and only grows, so converting ordinary texts again
// and again allocates nothing. A result stays valid until the next conversion
// in the same direction or the converter's destruction, unless it was handed
// over with a Detached form. A narrow text that is not valid UTF-8 is a legacy
// text in the ANSI code page, Windows-1252, and is decoded whole in it; valid
// UTF-8 is never reinterpreted. Unpaired surrogates in UTF-16 become U+FFFD.
// A converter belongs to one thread at a time.
class CUTF8Converter
{
public:
    CUTF8Converter() = default;
    CUTF8Converter(const CUTF8Converter&) = delete;
    CUTF8Converter& operator=(const CUTF8Converter&) = delete;
    ~CUTF8Converter();

    // Null gives null; "" gives an empty text.
    const char16_t* FromUTF8(const char* text);
    const char* ToUTF8(const char16_t* text);
    // The same, but the buffer is handed to the caller, who frees it with
    // delete[]; the converter starts a new buffer next time.
    char16_t* FromUTF8Detached(const char* text);
    char* ToUTF8Detached(const char16_t* text);

    // The code-page forms of the window boundary. Every code page is taken as
    // UTF-8 here: the same conversions as above, whatever the code page.
    static constexpr unsigned kCodePageAnsi = 0;
    static constexpr unsigned kCodePageUTF8 = 65001;
    const char16_t* ToWide(unsigned codePage, const char* text);
    const char* ToMultiByte(unsigned codePage, const char16_t* text);

private:
    int m_wideCapacity = 0;
    int m_narrowCapacity = 0;
    char16_t* m_wide = nullptr;
    char* m_narrow = nullptr;
};
} // namespace Orvik::System
