#pragma once

#include "skin/parser/SkinParserLimits.h"

#include <cstddef>
#include <memory>

namespace Orvik::AppEngine
{
class CLiveResources;

// What one build operation (a load, a collection's count change, a
// sub-skin's new source) may cost: elements handed on, formula bytes parsed,
// characters added by entity references and sub-skins built, shared by every parser and
// factory the operation starts, at every depth (items, sub-skins, worker
// models, includes). The first bound passed stops the build; its error is
// the only one the build reports.
class CBuildBudget
{
public:
    explicit CBuildBudget(long elementBound = SkinParserLimits::kMaxElements)
        : m_elementBound(elementBound), m_elements(elementBound)
    {
    }

    // Each false once the bound is passed; the budget is spent from then on.
    bool TakeElement();
    bool TakeFormulaBytes(std::size_t bytes);
    bool TakeEntityCharacters(std::size_t characters);
    bool TakeSubSkinBuild();
    bool IsFormulaBoundPassed() const { return m_formulaBoundPassed; }
    bool IsElementBoundPassed() const { return m_elementBoundPassed; }
    long GetElementBound() const { return m_elementBound; }

    // The elements still to be handed on. A document read in two passes of
    // one build, a pre-parse then the parse, counts the costlier pass: the
    // pre-parse's elements are given back before the parse, which then leaves
    // at most what the pre-parse had left.
    long GetElementsLeft() const { return m_elements; }
    void GiveBackElements(long count) { m_elements += count; }
    void LimitElementsLeft(long left);

    // A nested build (a sub-skin's pre-parse) that passed the element bound
    // is left out of the build, which goes on with the elements it had left
    // before it, as if it had not stopped; every later nested build of it is
    // left out unread, since it would pass the bound again.
    void LeaveOutNestedBuild(long elementsLeftBefore);
    bool IsNestedBuildLeftOut() const { return m_nestedBuildLeftOut; }

    // A parser of the build stopped at a bound: true for the first one only,
    // which reports it.
    bool TakeStopReport();
    bool IsStopped() const { return m_stopped; }

private:
    long m_elementBound;
    long m_elements;
    std::size_t m_formulaBytes = SkinParserLimits::kMaxFormulaBytes;
    std::size_t m_entityCharacters = SkinParserLimits::kMaxEntityCharacters;
    int m_subSkinBuilds = SkinParserLimits::kMaxSubSkinBuilds;
    bool m_formulaBoundPassed = false;
    bool m_elementBoundPassed = false;
    bool m_nestedBuildLeftOut = false;
    bool m_stopped = false;
};

// Makes a build operation's budget, and the live resources of the top-level
// skin it builds for, the current ones of the thread while it exists. A scope
// opened while another is current shares that one's budget: the parsers and
// factories an operation starts are part of it.
class CBuildScope
{
public:
    // The resources the operation counts against: those of the skin that
    // holds what it rebuilds; null for the current scope's, or for a new
    // top-level skin's outside every build. The element bound is that of a
    // scope opened outside every build, which makes the budget.
    explicit CBuildScope(std::shared_ptr<CLiveResources> resources = nullptr,
                         long elementBound = SkinParserLimits::kMaxElements);
    CBuildScope(const CBuildScope&) = delete;
    CBuildScope& operator=(const CBuildScope&) = delete;
    ~CBuildScope();

    CBuildBudget& GetBudget() const { return *m_budget; }
    const std::shared_ptr<CLiveResources>& GetResources() const { return m_resources; }

    // The thread's current scope; null outside every build.
    static const CBuildScope* Current();

private:
    std::unique_ptr<CBuildBudget> m_ownBudget;
    std::shared_ptr<CLiveResources> m_resources;
    CBuildBudget* m_budget;
    const CBuildScope* m_outer;
};
} // namespace Orvik::AppEngine
