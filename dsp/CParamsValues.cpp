/*
 * Builds the vector at its final size and checks the index on each access, so an index outside 0
 * to count - 1 never reaches the array.
 */
#include "dsp/CParamsValues.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
CParamsValues::CParamsValues(int count, const double* values)
{
    // A negative count gives an empty vector, and the copy then takes 0 values.
    m_values.SetCount(std::max(count, 0));
    if (values != nullptr)
    {
        std::copy_n(values, m_values.GetCount(), m_values.GetData());
    }
}

CParamsValues::CParamsValues(const CParamsValues& other)
    : IConstCount(), IConstValueVector<double>(), IValueVector<double>(), m_values(other.m_values)
{
}

double CParamsValues::GetAt(int index) const
{
    return index >= 0 && index < m_values.GetCount() ? m_values.GetData()[index] : 0.0;
}

void CParamsValues::SetAt(int index, double value)
{
    if (index >= 0 && index < m_values.GetCount())
    {
        m_values.GetData()[index] = value;
    }
}
} // namespace Orvik::Audio::DSP
