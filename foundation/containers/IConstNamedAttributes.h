#pragma once

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/core/CColor.h"

namespace Orvik::Containers
{
class INamedAttributes;

// A read-only map from name to text: the attributes of a skin element, a
// stream's context, the attributes saved with an object. Names are compared
// byte for byte. The typed getters fix the value syntax of the skin language;
// they never fail: an absent attribute or an unreadable text gives the default.
// Numbers are read in the "C" locale whatever the thread's locale, and the
// words "true" and "false" are exact and case-sensitive.
class IConstNamedAttributes
{
public:
    // The value text, or null when the attribute is absent (or the name null).
    virtual const char* GetValue(const char* name) const = 0;
    // New iterators over the names, resp. the values, in the same order; the
    // caller deletes them.
    virtual IConstValueIterator<const char*>* GetNames() const = 0;
    virtual IConstValueIterator<const char*>* GetValues() const = 0;
    virtual ~IConstNamedAttributes() = default;

    // The leading decimal integer of the value (12px gives 12); without a digit
    // 1 for "true", 0 for "false", else the default.
    int GetInt(const char* name, int defaultValue) const;
    // The integer when the whole non-empty value is one decimal integer; else
    // 1 for "true", 0 for "false", else the default.
    int GetIntStrict(const char* name, int defaultValue) const;
    // The leading floating-point number of the value (decimal point '.'); when
    // nothing is read 1 for "true", 0 for "false", else the default.
    double GetDouble(const char* name, double defaultValue) const;
    // The number when the whole value reads as one (an empty value gives 0);
    // else 1 for "true", 0 for "false", else the default.
    double GetDoubleStrict(const char* name, double defaultValue) const;
    float GetFloat(const char* name, float defaultValue) const;
    // True when the value is exactly "true" or "1".
    bool IsTrue(const char* name) const;
    // True when the value is exactly "false" or "0".
    bool IsFalse(const char* name) const;
    // Byte-wise equality of the value and the text; an absent attribute equals
    // only a null text.
    bool Equals(const char* name, const char* text) const;
    // The default unless the value contains '#'; then the value from its second
    // character on is read as an unsigned 32-bit hexadecimal number (strtoul
    // rules) whose low three bytes are red, green and blue: "#FF8000" is
    // orange, "#FF123456" gives 0x12, 0x34, 0x56.
    Core::CColor GetColor(const char* name, const Core::CColor& defaultColor) const;
    // Null when the attribute is absent; otherwise a new text owned by the
    // caller (array delete): the value normalised as a path, resolved against
    // the base folder when it is relative.
    char* GetPathValue(const char* name, const char* baseFolder) const;
    // Sets on the target every attribute whose name begins with the prefix
    // (every attribute when the prefix is null or empty), named without the prefix.
    void CopyToWithPrefix(INamedAttributes& target, const char* prefix) const;
};
} // namespace Orvik::Containers
