/*
 * Tests a name byte by byte, holding the first byte to a narrower set than the rest.
 */
#include "foundation/serialization/XmlNames.h"

namespace Orvik::Serialization
{
namespace
{
bool IsNameStartChar(unsigned char c)
{
    return c >= 128 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool IsNameChar(unsigned char c)
{
    return IsNameStartChar(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
} // namespace

bool IsXmlName(const char* name)
{
    // An empty name fails here too, because its terminating zero is no start character, so the
    // loop can begin at the second byte.
    if (name == nullptr || !IsNameStartChar(static_cast<unsigned char>(name[0])))
    {
        return false;
    }
    for (const char* c = name + 1; *c != 0; ++c)
    {
        if (!IsNameChar(static_cast<unsigned char>(*c)))
        {
            return false;
        }
    }
    return true;
}
} // namespace Orvik::Serialization
