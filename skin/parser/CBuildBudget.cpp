/*
 * Counts down what a build may spend and refuses what would pass a bound. Each thread has a chain
 * of scopes: the outermost makes the budget, and those opened inside it point to the same one, so
 * nested parsers draw on common counters. Scopes have to end on their own thread, in the reverse
 * order of opening.
 */
#include "skin/parser/CBuildBudget.h"

#include "skin/parser/CLiveResources.h"

#include <algorithm>

namespace Orvik::AppEngine
{
namespace
{
thread_local const CBuildScope* t_current = nullptr;
} // namespace

bool CBuildBudget::TakeElement()
{
    if (m_elements <= 0)
    {
        m_elementBoundPassed = true;
        return false;
    }
    --m_elements;
    return true;
}

void CBuildBudget::LimitElementsLeft(long left)
{
    // With 100 left, a pre-parse that takes 30 leaves 70; after those are given back, a parse that
    // takes 20 leaves 80, and this cuts it to 70.
    m_elements = std::min(m_elements, left);
}

void CBuildBudget::LeaveOutNestedBuild(long elementsLeftBefore)
{
    // Only the elements are restored; formula bytes and entity characters spent by the nested
    // build stay spent.
    m_elements = elementsLeftBefore;
    m_elementBoundPassed = false;
    m_stopped = false;
    m_nestedBuildLeftOut = true;
}

bool CBuildBudget::TakeFormulaBytes(std::size_t bytes)
{
    // After the first refusal the flag refuses even an empty text, which a count of zero alone
    // would let through.
    if (m_formulaBoundPassed || bytes > m_formulaBytes)
    {
        m_formulaBytes = 0;
        m_formulaBoundPassed = true;
        return false;
    }
    m_formulaBytes -= bytes;
    return true;
}

bool CBuildBudget::TakeEntityCharacters(std::size_t characters)
{
    if (characters > m_entityCharacters)
    {
        m_entityCharacters = 0;
        return false;
    }
    m_entityCharacters -= characters;
    return true;
}

bool CBuildBudget::TakeSubSkinBuild()
{
    if (m_subSkinBuilds <= 0)
    {
        return false;
    }
    --m_subSkinBuilds;
    return true;
}

bool CBuildBudget::TakeStopReport()
{
    const bool first = !m_stopped;
    m_stopped = true;
    return first;
}

CBuildScope::CBuildScope(std::shared_ptr<CLiveResources> resources, long elementBound)
    : m_resources(std::move(resources)), m_outer(t_current)
{
    if (m_outer != nullptr)
    {
        m_budget = &m_outer->GetBudget();
    }
    else
    {
        m_ownBudget = std::make_unique<CBuildBudget>(elementBound);
        m_budget = m_ownBudget.get();
    }
    if (m_resources == nullptr)
    {
        m_resources = m_outer != nullptr ? m_outer->GetResources() : std::make_shared<CLiveResources>();
    }
    t_current = this;
}

CBuildScope::~CBuildScope()
{
    t_current = m_outer;
}

const CBuildScope* CBuildScope::Current()
{
    return t_current;
}
} // namespace Orvik::AppEngine
