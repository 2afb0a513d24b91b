#include "plugin/vst2/HostStrings.h"

#include <cstring>

namespace OrvikExt::VSTPlugin
{
void CopyHostString(char* destination, const char* text, int maxBytes)
{
    if (!destination)
        return;
    int length = 0;
    if (text && maxBytes > 0)
    {
        while (length < maxBytes && text[length] != 0)
            ++length;
        // When the cut falls inside a character, drop the character's lead
        // byte and continuation bytes before it.
        if (text[length] != 0)
        {
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                --length;
        }
        std::memcpy(destination, text, static_cast<std::size_t>(length));
    }
    destination[length] = 0;
}
} // namespace OrvikExt::VSTPlugin
