/*
 * Scans the text once from delimiter to delimiter and builds the result in a separate string. That
 * string is swapped in only after the budget's checks, so a false return leaves the text
 * untouched. The budget carries its marks and running total from call to call.
 */
#include "skin/parser/VariableSubstitution.h"

#include "foundation/containers/IConstNamedAttributes.h"

namespace Orvik::AppEngine
{
bool SubstituteVariables(const Containers::IConstNamedAttributes& source, std::string& text, char delimiter,
                         CSubstitutionBudget* budget)
{
    if (budget != nullptr && budget->IsExceeded())
    {
        return false;
    }
    std::size_t begin = text.find(delimiter);
    if (begin == std::string::npos)
    {
        return false;
    }
    std::string output;
    std::string name;
    std::size_t copied = 0;
    bool changed = false;
    while (true)
    {
        const std::size_t end = text.find(delimiter, begin + 1);
        if (end == std::string::npos)
        {
            break;
        }
        name.assign(text, begin + 1, end - begin - 1);
        const char* value = source.GetValue(name.c_str());
        if (value != nullptr)
        {
            // After a replacement the closing delimiter may open the next
            // reference; it was consumed already.
            if (begin > copied)
            {
                // In "$a$b$" with a=1 and b=2, the second reference has begin 2 and copied 3;
                // unguarded, the length would wrap and copy the remaining text. The result is
                // "12".
                output.append(text, copied, begin - copied);
            }
            output.append(value);
            copied = end + 1;
            changed = true;
            if (budget != nullptr && output.size() > CSubstitutionBudget::kMaxValueBytes)
            {
                budget->valueTooLong = true;
                return false;
            }
        }
        begin = end;
    }
    if (!changed)
    {
        return false;
    }
    output.append(text, copied, std::string::npos);
    if (budget != nullptr)
    {
        // The loop checks only after a replacement, so the text behind the last reference can
        // still pass the bound here.
        if (output.size() > CSubstitutionBudget::kMaxValueBytes)
        {
            budget->valueTooLong = true;
            return false;
        }
        budget->produced += output.size();
        if (budget->produced > CSubstitutionBudget::kMaxTotalBytes)
        {
            budget->totalExceeded = true;
            return false;
        }
    }
    text.swap(output);
    return true;
}
} // namespace Orvik::AppEngine
