#include "skin/parser/CFormulaValueCache.h"

#include "math/FormulaBuilders.h"
#include "math/IConstant.h"
#include "math/formula/CFormulaSyntaxTree.h"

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
    if (key.size() > static_cast<std::size_t>(Math::kMaxFormulaLength))
    {
        return std::nullopt;
    }
    if (m_boundReached || key.size() > m_parseBound - m_parsedBytes)
    {
        m_boundReached = true;
        return std::nullopt;
    }
    m_parsedBytes += key.size();
    const std::unique_ptr<Math::IConstant> constant(BuildConstantFromFormula(text));
    const std::optional<double> value =
        constant != nullptr ? std::optional<double>(constant->GetValue()) : std::nullopt;
    if (m_values.size() >= kMaxEntries || m_keptBytes + key.size() > kMaxKeptBytes)
    {
        m_values.clear();
        m_keptBytes = 0;
    }
    m_values.emplace(key, value);
    m_keptBytes += key.size();
    return value;
}

void CFormulaValueCache::StartParseBound(std::size_t bytes)
{
    m_parseBound = bytes;
    m_parsedBytes = 0;
    m_boundReached = false;
}
} // namespace Orvik::AppEngine
