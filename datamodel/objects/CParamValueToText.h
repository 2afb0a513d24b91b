#pragma once

#include "datamodel/objects/IParamValueToText.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/CEventProvider.h"

#include <string>

namespace Orvik::DataModel::Objects
{
// Formats numbers through a text template ("{value}" stands for the number,
// "{{" for a brace), a printf format for one double, optional rounding to
// significant digits and SI suffixes, and parses them back.
//
// Formats come from skin and model files, so only a safe subset of printf is
// accepted: "%", flags from "-+ #0", a width of at most two digits, an
// optional precision of at most two digits, and one conversion of "fFeEgG".
class CParamValueToText : public virtual IParamValueToText
{
public:
    CParamValueToText(const char* format, bool useSuffix, const char* textTemplate);
    // The copy keeps every setting (value-format text included) but has its
    // own event without listeners.
    CParamValueToText(const CParamValueToText& other);
    CParamValueToText& operator=(const CParamValueToText&) = delete;

    void ValueToText(double value, char*& text) const override;
    // Reads a real number in the "C" locale; with the suffix on, the first
    // character after the number's digits, signs, points, commas and blanks
    // scales it ("1.5k" gives 1500, "3 u" gives 3e-6). A number that is not
    // finite, before or after the scaling, is refused.
    bool TextToValue(const char* text, double& value) const override;
    IParamValueToText* Clone() const override;

    // The number alone as ValueToText prints it for "{value}".
    Core::CCharString FormatValue(double value) const;
    // The same appended to the text.
    void AppendValue(double value, std::string& text) const;

    // True for null, "" and the part of a safe format between "%" and the
    // conversion (".2", "+08.3", "-5").
    static bool IsValidValueFormat(const char* text);

    // A format outside the safe subset is ignored. A new format also sets the
    // value-format text to the part between "%" and the conversion.
    void SetFormat(const char* format);
    // "%" + text + "f"; a null, empty or invalid text restores "%.1f".
    void SetValueFormat(const char* text);
    void SetUseSuffix(bool useSuffix);
    void SetDropTrailingZeros(bool drop);
    // 0 or less turns the rounding off.
    void SetSignificantDigits(int digits);
    void SetAddSpaceAfterValue(bool addSpace);

    const char* GetFormat() const { return m_format.GetCString(); }
    const char* GetValueFormat() const { return m_valueFormat.GetCString(); }
    bool GetUseSuffix() const { return m_useSuffix; }
    bool GetDropTrailingZeros() const { return m_dropTrailingZeros; }
    int GetSignificantDigits() const { return m_significantDigits; }
    bool GetAddSpaceAfterValue() const { return m_addSpaceAfterValue; }
    // Fires after every change of the settings.
    Core::IEventProvider& GetChangedEvent() { return m_changed; }

private:
    Core::CCharString m_template;
    Core::CCharString m_format;
    Core::CCharString m_valueFormat;
    bool m_useSuffix;
    Core::CEventProvider m_changed;
    int m_significantDigits;
    bool m_dropTrailingZeros;
    bool m_addSpaceAfterValue;
};
} // namespace Orvik::DataModel::Objects
