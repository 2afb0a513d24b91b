/*
 * Holds the parser's variables and the values computed from them. Predefined, file and document
 * variables all land in one attribute set in the parser state, and substitution reads them back
 * after the active scopes have had their turn. Numeric attributes are tried as plain numbers first
 * and as formulas second. Formula evaluation is charged against the build budget, and passing the
 * byte bound stops the parse, so the error messages here check whether the parse has stopped
 * before they call a formula invalid.
 */
#include "skin/parser/CSkinParser.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/coreutilities/Paths.h"
#include "math/FormulaBuilders.h"
#include "skin/parser/DoubleToString.h"
#include "skin/parser/IBuildTimeScriptEngine.h"
#include "system/platform/UserFolders.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace Orvik::AppEngine
{
namespace
{
constexpr std::size_t kQuotedFormulaBytes = 80;

// The formula as a message quotes it: its first 80 bytes (whole UTF-8
// characters), then "..." when it goes on.
std::string QuoteFormula(const char* text)
{
    const std::string_view formula(text);
    if (formula.size() <= kQuotedFormulaBytes)
    {
        return std::string(formula);
    }
    // Steps back while the first byte to be cut is a UTF-8 continuation byte (10xxxxxx). With a
    // three-byte character at bytes 79 to 81, byte 80 is a continuation, so end moves to 79 and
    // the whole character is left out. Reading formula[80] is in range because the size is above
    // 80 here.
    std::size_t end = kQuotedFormulaBytes;
    while (end > 0 && (static_cast<unsigned char>(formula[end]) & 0xC0) == 0x80)
    {
        --end;
    }
    return std::string(formula.substr(0, end)) + "...";
}
} // namespace

void CSkinParser::SetVariable(const char* name, const char* value)
{
    m_state.variables.SetAttribute(name, value);
}

void CSkinParser::SetPredefinedVariables()
{
    // Linux has no Program Files folders; the variables exist, empty.
    m_state.variables.SetAttribute("_SYSTEM_TYPE_", "Linux");
    m_state.variables.SetAttribute("_PROGRAM_FILES_PATH_", "");
    m_state.variables.SetAttribute("_PROGRAM_FILES_PATH_X86_", "");
    m_state.variables.SetAttribute("_PROGRAM_FILES_PATH_X64_", "");
    // Looked up at the first parse: a collection item's parser only replays
    // recorded content and never needs it.
    if (!m_userDocumentsFolder.has_value())
    {
        char* documents = nullptr;
        System::GetUserDocumentsFolder(documents);
        // A failed lookup is stored as an empty string, which still counts as a value, so it is
        // not repeated at the next parse.
        m_userDocumentsFolder = documents != nullptr ? documents : "";
        delete[] documents;
    }
    m_state.variables.SetAttribute("_USER_DOCUMENTS_PATH_", m_userDocumentsFolder->c_str());
    m_state.variables.SetAttribute("_PROCESSOR_ARCHITECTURE_", "x64");
}

void CSkinParser::SetCurrentFile(const char* path)
{
    Core::CCharString normalized(path != nullptr ? path : "");
    if (!normalized.IsEmpty())
    {
        System::NormalizePath(normalized);
    }
    // The normalized path goes to the state before _FILE_ and _DIR_ are derived from it, so the
    // three agree. A null path makes the current file empty, and a path without a parent gives an
    // empty _DIR_.
    m_state.currentFile = normalized.GetCString();
    m_state.variables.SetAttribute("_FILE_", m_state.currentFile.c_str());
    std::unique_ptr<char[]> parent(System::GetParentFolder(m_state.currentFile.c_str()));
    m_state.variables.SetAttribute("_DIR_", parent != nullptr ? parent.get() : "");
}

void CSkinParser::SetCurrentDirectory(const char* folder)
{
    m_state.currentDirectory = folder != nullptr ? folder : "";
}

bool CSkinParser::SubstituteVariables(const Containers::IConstNamedAttributes& source, std::string& text,
                                      const char* delimiter)
{
    // Only the first character of the delimiter counts, and null means '$'. No budget is passed,
    // unlike in SubstituteInContext.
    return AppEngine::SubstituteVariables(source, text, delimiter != nullptr ? *delimiter : '$', nullptr);
}

bool CSkinParser::SubstituteAttributeVariables(const Containers::IConstNamedAttributes& source,
                                               Containers::INamedAttributes& attributes,
                                               const char* delimiter)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNames());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.GetValues());
    // Changes are gathered first and applied after the loop, so the attribute set is not modified
    // while the two iterators walk it.
    std::vector<std::pair<std::string, std::string>> changed;
    for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
    {
        if (values->GetValue() == nullptr)
        {
            continue;
        }
        std::string text = values->GetValue();
        if (SubstituteVariables(source, text, delimiter))
        {
            changed.emplace_back(names->GetValue(), std::move(text));
        }
    }
    for (const auto& [name, value] : changed)
    {
        attributes.SetAttribute(name.c_str(), value.c_str());
    }
    return !changed.empty();
}

void CSkinParser::SubstituteInContext(const char* text, char*& result)
{
    std::string current = text != nullptr ? text : "";
    std::size_t first = 0;
    // A null scope is a barrier: scopes below the innermost one are hidden. With scopes A, null,
    // B, C the backward search stops at i = 2, so first becomes 2 and only B and C take part.
    for (std::size_t i = m_scopes.size(); i > 0; --i)
    {
        if (m_scopes[i - 1] == nullptr)
        {
            first = i;
            break;
        }
    }
    std::string substituted;
    // Runs from the outermost visible scope inward, each working on the text the one before
    // produced. The parser's own variables come last, so they also see variable references that a
    // scope's value brought in.
    for (std::size_t i = first; i < m_scopes.size(); ++i)
    {
        if (m_scopes[i] != nullptr)
        {
            m_scopes[i]->SubstituteVariables(current.c_str(), substituted);
            current.swap(substituted);
        }
    }
    AppEngine::SubstituteVariables(m_state.variables, current, '$', &m_substitutionBudget);
    result = CoreUtilities::DuplicateString(current.c_str());
}

bool CSkinParser::OnVariable(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (CoreUtilities::IsNullOrEmpty(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "mandatory id for VARIABLE attribute empty or missing");
        return false;
    }
    const std::string name = id;
    // The override attribute only silences the warning; the new definition replaces the old value
    // either way.
    if (m_state.variables.GetValue(id) != nullptr && !attributes.IsTrue("override"))
    {
        Log(Core::IMessageLog::WarningLevel,
            name + " variable already in use. New definition will overwrite previous one.");
    }
    // A script takes precedence over a formula, and a formula over a plain value; the first one
    // present decides the result, even when it fails.
    if (const char* script = attributes.GetValue("script"))
    {
        if (m_scriptEngine == nullptr)
        {
            Log(Core::IMessageLog::ErrorLevel,
                name + ": no build-time script engine is installed; the script is not evaluated.");
            return false;
        }
        char* value = nullptr;
        if (!PrepareScriptEngine()->EvaluateToString(script, value, m_log))
        {
            // The buffer is released on failure too, since value starts as null and delete[]
            // accepts null.
            delete[] value;
            return false;
        }
        m_state.variables.SetAttribute(name.c_str(), value);
        delete[] value;
        return true;
    }
    if (const char* formula = attributes.GetValue("formula"))
    {
        const std::optional<double> value = EvaluateFormula(formula);
        if (!value.has_value())
        {
            // Evaluation itself can stop the parse at the formula bound, and then the missing
            // value does not show that this formula is malformed.
            if (!m_stopped)
            {
                Log(Core::IMessageLog::ErrorLevel,
                    name + ":'" + QuoteFormula(formula) + "' is an invalid formula.");
            }
            return false;
        }
        const double x = *value;
        Core::CCharString text;
        // The range tests must come before the cast, because converting an out-of-range double to
        // int is undefined. A result of 6.0 is stored as "6", while 2.5, 3e9 and NaN fail a test
        // and go to DoubleToString.
        if (x >= INT_MIN && x <= INT_MAX && x == static_cast<double>(static_cast<int>(x)))
        {
            text.Format("%d", static_cast<int>(x));
        }
        else
        {
            DoubleToString(x, text);
        }
        m_state.variables.SetAttribute(name.c_str(), text.GetCString());
        return true;
    }
    m_state.variables.SetAttribute(name.c_str(), attributes.GetValue("value"));
    return true;
}

bool CSkinParser::OnLocalVariable(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    // Must be read before OnVariable stores the new value. A name that already had a value is not
    // recorded as local, so PopLocalVariables will not remove it.
    const bool hadValue = id != nullptr && m_state.variables.GetValue(id) != nullptr;
    const std::string name = id != nullptr ? id : "";
    const bool result = OnVariable(attributes);
    if (!hadValue && !name.empty())
    {
        // The level is one less than the current depth. A variable defined at depth 4 is recorded
        // with level 3, survives while the depth is 3 or more, and is removed by PopLocalVariables
        // once the depth is 2.
        m_localVariables.push_back(CLocalVariable{m_depth - 1, name});
    }
    return result;
}

void CSkinParser::PopLocalVariables()
{
    // Only the last entry is tested, which relies on deeper variables being recorded after
    // shallower ones.
    while (!m_localVariables.empty() && m_localVariables.back().level > m_depth)
    {
        m_state.variables.RemoveAttribute(m_localVariables.back().name.c_str());
        m_localVariables.pop_back();
    }
}

bool CSkinParser::GetNumberAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                     double& value)
{
    const char* text = attributes.GetValue(name);
    if (CoreUtilities::IsNullOrEmpty(text))
    {
        // An absent or empty attribute is no error and leaves value as it was, so the caller's
        // default stands.
        return true;
    }
    double number = 0;
    // The whole text must be consumed to count as a plain number, so something like "12*2" falls
    // through to the formula evaluator.
    if (CoreUtilities::ParseDouble(text, number) == static_cast<int>(std::strlen(text)) &&
        std::isfinite(number))
    {
        value = number;
        return true;
    }
    // An infinite or NaN result is treated like a formula that failed, and value keeps what the
    // caller put there.
    const std::optional<double> formula = EvaluateFormula(text);
    if (formula.has_value() && std::isfinite(*formula))
    {
        value = *formula;
        return true;
    }
    LogInvalidFormula(text);
    return false;
}

bool CSkinParser::GetIntAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                  int& value)
{
    const char* present = attributes.GetValue(name);
    const char* text = present != nullptr ? present : "";
    int number = 0;
    if (CoreUtilities::ParseLong(text, number, 10) == static_cast<int>(std::strlen(text)))
    {
        value = number;
        return true;
    }
    const std::optional<double> real = EvaluateFormula(text);
    // The result is cut toward zero: 2.9 gives 2, -2.9 gives -2, and 3e9 is held at 2147483647.
    // NaN and infinities must be kept out first, since NaN has no place in the clamp or the cast.
    if (real.has_value() && std::isfinite(*real))
    {
        // Clamped to the int range before the truncation toward zero.
        value = static_cast<int>(
            std::trunc(std::clamp(*real, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))));
        return true;
    }
    // Failure resets value to 0 here, while GetNumberAttribute leaves it untouched.
    value = 0;
    LogInvalidFormula(text);
    return false;
}

std::optional<double> CSkinParser::EvaluateFormula(const char* text)
{
    // The byte counter is a running total, so the growth across this call is what gets added to
    // the usage.
    const std::size_t parsedBefore = m_formulaValues.GetParsedBytes();
    const std::optional<double> value = m_formulaValues.Evaluate(text, GetBuildBudget());
    m_usage.formulaBytesParsed += m_formulaValues.GetParsedBytes() - parsedBefore;
    // Checked after evaluating, so the value is still returned even when this call passed the
    // bound.
    if (GetBuildBudget().IsFormulaBoundPassed())
    {
        StopAtFormulaBound();
    }
    return value;
}

// Charges a formula's length to the budget without evaluating it. Returns true when the parse may
// go on; null text counts as zero bytes.
bool CSkinParser::AdmitFormulaText(const char* text)
{
    const std::size_t bytes = text != nullptr ? std::strlen(text) : 0;
    // A text longer than a formula may be is refused unparsed.
    if (bytes > static_cast<std::size_t>(Math::kMaxFormulaLength))
    {
        return true;
    }
    // The usage figure grows only when the budget accepted the bytes.
    if (!GetBuildBudget().TakeFormulaBytes(bytes))
    {
        return StopAtFormulaBound();
    }
    m_usage.formulaBytesParsed += bytes;
    return true;
}

bool CSkinParser::StopAtFormulaBound()
{
    // The result of Stop is passed on, so AdmitFormulaText can return it directly.
    return Stop("formulas of more than " + std::to_string(SkinParserLimits::kMaxFormulaBytes) +
                " bytes parsed; the parse stops.");
}

void CSkinParser::LogInvalidFormula(const char* text)
{
    if (!m_stopped)
    {
        Log(Core::IMessageLog::ErrorLevel, "Line " + std::to_string(GetCurrentLine()) + ":'" +
                                               QuoteFormula(text) + "' is an invalid formula.");
    }
}
} // namespace Orvik::AppEngine
