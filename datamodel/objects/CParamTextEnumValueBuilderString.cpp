/*
 * Derives a parameter's value texts and maximum from one ";"-separated string. A new string passes
 * from StoreText to UpdateParam, which renumbers the items and points the description at a
 * converter that lives in this object. Changes of the description come back through the range
 * listener, which renumbers the items when the minimum has moved. Because the description holds
 * pointers into the builder, Disconnect has to swap them for clones before the members are
 * destroyed.
 */
#include "datamodel/objects/CParamTextEnumValueBuilderString.h"

#include <climits>
#include <cmath>

namespace Orvik::DataModel::Objects
{
namespace
{
// The minimum rounded half away from zero, within the range of int.
int FirstIndex(double min)
{
    // Adding or taking half before cutting the fraction rounds ties outwards: 2.5 gives 3, -2.5
    // gives -3 and 0.4 gives 0.
    const double rounded = std::trunc(min < 0.0 ? min - 0.5 : min + 0.5);
    // The negated test is also true for NaN, which therefore ends as INT_MIN and never reaches the
    // cast.
    if (!(rounded > INT_MIN))
    {
        return INT_MIN;
    }
    return rounded < INT_MAX ? static_cast<int>(rounded) : INT_MAX;
}

int SeparatorCount(const char* text)
{
    int count = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c)
    {
        count += *c == ';' ? 1 : 0;
    }
    return count;
}
} // namespace

CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString(IParamInfo& param,
                                                                   IParamValueToText* fallback)
    : m_converter("", 0), m_fallback(fallback), m_param(&param),
      m_rangeListener(this, &CParamTextEnumValueBuilderString::OnRangeChanged)
{
    if (m_fallback != nullptr)
    {
        m_param->SetValueToText(m_fallback.get(), false);
    }
    m_param->GetEventProvider().Connect(&m_rangeListener);
}

CParamTextEnumValueBuilderString::~CParamTextEnumValueBuilderString()
{
    Disconnect();
}

void CParamTextEnumValueBuilderString::SetOutOfBoundsText(const char* text)
{
    m_converter.SetOutOfBoundsText(text);
    UpdateParam();
}

void CParamTextEnumValueBuilderString::Disconnect()
{
    if (m_param == nullptr)
    {
        return;
    }
    IParamInfo* param = m_param;
    // The listener goes first, since OnRangeChanged uses m_param without a null test and the steps
    // below clear it and change the description.
    param->GetEventProvider().RemoveAllOf(&m_rangeListener);
    m_param = nullptr;
    const IParamValueToText* installed = &param->GetValueToText();
    // A converter that someone else installed in the meantime is left alone.
    if (installed == &m_converter || installed == m_fallback.get())
    {
        param->SetValueToText(installed->Clone(), true);
    }
}

void CParamTextEnumValueBuilderString::StoreText(const char* text)
{
    // The text must be stored first, because UpdateParam reads it back through GetValue.
    CCaptureString::StoreText(text);
    UpdateParam();
}

void CParamTextEnumValueBuilderString::UpdateParam()
{
    if (m_param == nullptr)
    {
        return;
    }
    const char* text = GetValue();
    m_converter.SetItems(text, FirstIndex(m_param->GetMin()));
    // Without a fallback an empty text goes on below: the maximum then becomes the first index, as
    // there are no separators.
    if ((text == nullptr || *text == '\0') && m_fallback != nullptr)
    {
        m_param->SetValueToText(m_fallback.get(), false);
        return;
    }
    m_param->SetValueToText(&m_converter, false);
    // With a minimum of 1, "a;b;c" has two separators and gives a maximum of 3.
    m_param->SetMax(SeparatorCount(text) + FirstIndex(m_param->GetMin()));
}

void CParamTextEnumValueBuilderString::OnRangeChanged()
{
    const int first = FirstIndex(m_param->GetMin());
    // Events for other changes end here, and so does a minimum that moves from 1.0 to 1.2, as both
    // round to 1.
    if (first != m_converter.GetFirstIndex())
    {
        m_converter.SetItems(GetValue(), first);
    }
}
} // namespace Orvik::DataModel::Objects
