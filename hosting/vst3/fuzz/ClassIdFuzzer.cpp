// Feeds arbitrary text as a stored "pluginID". Only exactly 32 hexadecimal
// digits are taken, and a taken identifier writes back as the same digits
// in upper case; anything else leaves the identifier as it was.
#include "hosting/vst3/FUID.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Orvik::Audio::VST3Host::FUID;
    // A stored text is a C string: it ends at its first zero.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text(bytes.c_str());
    bool digits = text.size() == 32;
    for (char c : text)
        digits = digits && std::isxdigit(static_cast<unsigned char>(c));
    FUID before;
    before.FromString("FEDCBA9876543210FEDCBA9876543210");
    FUID id = before;
    const bool taken = id.FromString(text.c_str());
    if (taken != digits || (!taken && !(id == before)))
        std::abort();
    if (taken)
    {
        std::string upper = text;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (id.ToString() != upper)
            std::abort();
    }
    return 0;
}
