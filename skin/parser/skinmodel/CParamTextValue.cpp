/*
 * Delays converting a parameter's value to text until the string is first read or written. Reads
 * go through RenderPending, which converts once and clears the pending flag. ApplyValue does the
 * same unless the converter was replaced, and afterwards the base string works alone.
 */
#include "skin/parser/skinmodel/CParamTextValue.h"

#include "datamodel/objects/IParamValueToText.h"

#include "foundation/core/TextUtilities.h"

namespace Orvik::AppEngine
{
CParamTextValue::CParamTextValue(DataModel::IConstCaptureParam* param)
    : m_param(param), m_converter(&param->GetInfo().GetValueToText()), m_value(param->GetValue())
{
}

const char* CParamTextValue::GetValue() const
{
    RenderPending();
    return CCaptureString::GetValue();
}

const char* CParamTextValue::ReadValue() const
{
    RenderPending();
    return CCaptureString::ReadValue();
}

void CParamTextValue::SetValueLocked(const char* text)
{
    // The text given here replaces the first one, so the conversion is skipped.
    m_pending = false;
    CCaptureString::SetValueLocked(text);
}

void CParamTextValue::ApplyValue(const char* text)
{
    if (m_pending && &m_param->GetInfo().GetValueToText() != m_converter)
    {
        m_pending = false;
        StoreText(text);
        GetHolder().NotifyChanged();
        return;
    }
    RenderPending();
    CCaptureString::ApplyValue(text);
}

void CParamTextValue::RenderPending() const
{
    if (!m_pending)
    {
        return;
    }
    // Cleared before converting, so a read of this string from inside the converter returns
    // instead of recursing.
    m_pending = false;
    const std::unique_ptr<char[]> text = TextOf(m_param->GetInfo(), m_value);
    const_cast<CParamTextValue*>(this)->StoreText(text.get());
}

std::unique_ptr<char[]> CParamTextValue::TextOf(const DataModel::Objects::IConstParamInfo& info, double value)
{
    char* converted = nullptr;
    info.GetValueToText().ValueToText(value, converted);
    // Both branches must yield a new[] array, as the unique_ptr releases it with delete[].
    return std::unique_ptr<char[]>(converted != nullptr ? converted : CoreUtilities::DuplicateString(""));
}
} // namespace Orvik::AppEngine
