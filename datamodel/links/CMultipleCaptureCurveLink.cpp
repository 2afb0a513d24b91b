/*
 * Combines the functions of several curves and writes the result to the targets. All sources are
 * cloned before the first write, so a target that is also a source cannot alter the combination
 * halfway through.
 */
#include "datamodel/links/CMultipleCaptureCurveLink.h"

#include "math/TFunctionsOperation.h"

namespace Orvik::DataModel::Objects
{
CMultipleCaptureCurveLink::CMultipleCaptureCurveLink() : m_combination(new Math::CSumOperation(0, true)) {}

CMultipleCaptureCurveLink::~CMultipleCaptureCurveLink() = default;

void CMultipleCaptureCurveLink::SetCombination(const Combination& prototype)
{
    std::unique_ptr<Math::IFunction> clone(prototype.Clone());
    // The clone comes back as a plain function; if it is not a combination it is freed and the
    // former one stays in use.
    auto* combination = dynamic_cast<Combination*>(clone.get());
    if (combination == nullptr)
    {
        return;
    }
    clone.release();
    m_combination.reset(combination);
    m_combination->SetCount(0);
    Reapply();
}

void CMultipleCaptureCurveLink::Update(Source* origin)
{
    const int count = static_cast<int>(GetSourceCount());
    m_combination->SetCount(count);
    for (int i = 0; i < count; ++i)
    {
        m_combination->SetFunction(i, GetSource(static_cast<std::size_t>(i))->GetValue().Clone());
    }
    const std::vector<Target*>& targets = GetTargets();
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        if (!IsOrigin(targets[i], origin))
        {
            targets[i]->SetValue(*m_combination);
            if (alive.Destroyed())
            {
                return;
            }
        }
    }
    // Between updates the combination holds no functions; each update fills it anew.
    m_combination->SetCount(0);
}
} // namespace Orvik::DataModel::Objects
