#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/TMultipleCaptureObjectLink.h"
#include "datamodel/objects/IConstCurveInfo.h"

#include "math/IFunction.h"
#include "math/TNFunctionsAggregate.h"

#include <memory>

namespace Orvik::DataModel::Objects
{
// Writes one combination of several curves into several curves: at first the
// sum of the sources' functions. The targets receive clones of the
// combination over clones of the sources' current functions; the source that
// changed is not written.
class CMultipleCaptureCurveLink
    : public TMultipleCaptureObjectLink<TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>,
                                        TICaptureObject<const Math::IFunction&, IConstCurveInfo>>
{
public:
    using Source = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;
    using Target = TICaptureObject<const Math::IFunction&, IConstCurveInfo>;
    using Combination = Math::TNFunctionsAggregate<Math::IFunction>;

    CMultipleCaptureCurveLink();
    ~CMultipleCaptureCurveLink() override;

    // Combines from now on as a clone of the prototype does (its entries are
    // dropped); the caller keeps the prototype.
    void SetCombination(const Combination& prototype);

protected:
    void Update(Source* origin) override;

private:
    std::unique_ptr<Combination> m_combination;
};
} // namespace Orvik::DataModel::Objects
