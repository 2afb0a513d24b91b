/*
 * Looks a formula up by its text and, on a miss, charges its length to the build's budget before
 * parsing it, so a refused text is neither parsed nor kept.
 */
#include "skin/parser/CFormulaValueCache.h"

#include "skin/parser/CBuildBudget.h"

#include "math/FormulaBuilders.h"
#include "math/IConstant.h"
#include "math/formula/CFormulaSyntaxTree.h"

#include <memory>
#include <string_view>

namespace Orvik::AppEngine
{
std::optional<double> CFormulaValueCache::Evaluate(const char* text, CBuildBudget& budget)
{
    if (text == nullptr)
    {
        return std::nullopt;
    }
    const std::string_view key(text);
    if (const auto found = m_values.find(key); found != m_values.end())
    {
        // A text that gave no constant is found here as well, with no value, so it is not parsed
        // or charged again.
        return found->second;
    }
    if (key.size() > static_cast<std::size_t>(Math::kMaxFormulaLength))
    {
        return std::nullopt;
    }
    if (!budget.TakeFormulaBytes(key.size()))
    {
        return std::nullopt;
    }
    m_parsedBytes += key.size();
    const std::unique_ptr<Math::IConstant> constant(BuildConstantFromFormula(text));
    const std::optional<double> value =
        constant != nullptr ? std::optional<double>(constant->GetValue()) : std::nullopt;
    // The cache is emptied before the insertion, so the new text is kept: with 1048570 bytes kept,
    // a text of 10 bytes clears them and leaves 10.
    if (m_values.size() >= kMaxEntries || m_keptBytes + key.size() > kMaxKeptBytes)
    {
        m_values.clear();
        m_keptBytes = 0;
    }
    m_values.emplace(key, value);
    m_keptBytes += key.size();
    return value;
}
} // namespace Orvik::AppEngine
