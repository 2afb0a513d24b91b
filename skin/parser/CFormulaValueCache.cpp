#include "skin/parser/CFormulaValueCache.h"

#include "math/FormulaBuilders.h"
#include "math/IConstant.h"

#include <memory>
#include <string_view>

namespace Orvik::AppEngine
{
std::optional<double> CFormulaValueCache::Evaluate(const char* text)
{
    if (text == nullptr)
    {
        return std::nullopt;
    }
    const std::string_view key(text);
    if (const auto found = m_values.find(key); found != m_values.end())
    {
        return found->second;
    }
    const std::unique_ptr<Math::IConstant> constant(BuildConstantFromFormula(text));
    const std::optional<double> value =
        constant != nullptr ? std::optional<double>(constant->GetValue()) : std::nullopt;
    if (key.size() <= kMaxTextBytes)
    {
        if (m_values.size() >= kMaxEntries)
        {
            m_values.clear();
        }
        m_values.emplace(key, value);
    }
    return value;
}
} // namespace Orvik::AppEngine
