#pragma once

#include "datamodel/objects/IParamPositionMapper.h"

#include <memory>

namespace Orvik::Math
{
class IFunction;
}

namespace Orvik::DataModel::Objects
{
// Maps positions through a shaping function before the linear range mapping,
// and values back through its inverse:
//   value    = Round(min + (max - min) * toValue(position))
//   position = toPosition((Round(value) - min) / (max - min))
// where Round quantises by the value type and a range of 0 counts as 1.
class CFunctionPositionMapper : public virtual IParamPositionMapper
{
public:
    // Takes over both functions; a null one stands for the identity.
    CFunctionPositionMapper(int type, double min, double max, Math::IFunction* toValue,
                            Math::IFunction* toPosition);
    CFunctionPositionMapper(const CFunctionPositionMapper& other);
    CFunctionPositionMapper& operator=(const CFunctionPositionMapper&) = delete;
    ~CFunctionPositionMapper() override;

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override;

private:
    int m_type;
    double m_min;
    double m_max;
    double m_inverseRange;
    std::unique_ptr<Math::IFunction> m_toValue;
    std::unique_ptr<Math::IFunction> m_toPosition;
};
} // namespace Orvik::DataModel::Objects
