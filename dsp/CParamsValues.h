#pragma once

#include "foundation/containers/IValueVector.h"
#include "foundation/core/Array.h"

namespace Orvik::Audio::DSP
{
// A fixed-size vector of parameter values that answers 0.0 and ignores
// writes outside its range.
class CParamsValues : public virtual Containers::IValueVector<double>
{
public:
    // count values, copied from values when given, else 0.
    explicit CParamsValues(int count = 0, const double* values = nullptr);
    CParamsValues(const CParamsValues& other);
    CParamsValues& operator=(const CParamsValues&) = delete;

    int GetCount() const override { return m_values.GetCount(); }
    double GetAt(int index) const override;
    void SetAt(int index, double value) override;

private:
    Core::Array<double> m_values;
};
} // namespace Orvik::Audio::DSP
