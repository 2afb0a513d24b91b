/*
 * Builds parameters, curves and surfaces whose values come from formulas over other model objects.
 * The pre-parse methods build each formula just to learn which identifiers it names, and record
 * them in m_referencedIds so that the named objects get built. The On methods build the formula
 * again, wrap it in a capture object, read its description and register it. RegisterFormulaObject
 * then adds one link command for each name, and these commands connect the inputs by identifier.
 * Both passes must read a formula with the same variable names, or a variable would be recorded as
 * an object.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/TConnectByRefWithIdCommand.h"
#include "skin/model/TParametrizedCaptureObject.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"
#include "datamodel/objects/CParamInfo.h"
#include "foundation/core/IMessageLog.h"
#include "math/FormulaBuilders.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
using namespace DataModel;
using namespace DataModel::Objects;

namespace
{
using CFormulaParam = TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                                 ISkinModel::ConstParamWrapper>;
using CFormulaCurve =
    TParametrizedCaptureObject<Math::IFunction, CCaptureCurve, ISkinModel::ConstCurveWrapper>;
using CFormulaSurface =
    TParametrizedCaptureObject<Math::IBinaryFunction, CCaptureSurface, ISkinModel::ConstSurfaceWrapper>;

bool IsBlankFormulaId(const char* text)
{
    return text == nullptr || *text == '\0';
}

// The fallback replaces only a null value. An attribute that is present but empty is returned as
// it stands.
const char* ValueOr(const Containers::IConstNamedAttributes& attributes, const char* name,
                    const char* fallback)
{
    const char* value = attributes.GetValue(name);
    return value != nullptr ? value : fallback;
}

// Used by both passes, which keeps the variable name the same in each. With formula "gain*x" and
// no "variable" attribute, x is the argument and gain is an identifier to connect.
Math::TIParametrizedFunction<Math::IFunction>*
ParseCurveFormula(const Containers::IConstNamedAttributes& attributes)
{
    return BuildParametrizedFunctionFromFormula(attributes.GetValue("formula"),
                                                ValueOr(attributes, "variable", "x"));
}

// The two arguments can be renamed independently: with x_variable set to "u" and y_variable
// missing, the formula is read in u and y.
Math::TIParametrizedFunction<Math::IBinaryFunction>*
ParseSurfaceFormula(const Containers::IConstNamedAttributes& attributes)
{
    return BuildParametrizedBinaryFunctionFromFormula(attributes.GetValue("formula"),
                                                      ValueOr(attributes, "x_variable", "x"),
                                                      ValueOr(attributes, "y_variable", "y"));
}

// Takes over the iterator and deletes it when the loop ends, also if visit throws. The iterator
// must not be null, since Reset is called on it without a test.
template <class Visit> void ForEachName(Containers::IConstValueIterator<const char*>* names, Visit visit)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> owned(names);
    for (owned->Reset(); !owned->IsDone(); owned->Next())
    {
        visit(owned->GetValue());
    }
}

// Puts names of all three kinds into one set, which does not keep whether a name stood for a
// parameter, a curve or a surface. That difference matters again only in RegisterFormulaObject.
// The result is true in every case, so callers can return it directly.
template <class F> bool RecordNames(ISkinModelExposure& ids, const Math::TIParametrizedFunction<F>& function)
{
    auto record = [&ids](const char* name) { ids.ExposeObject(name); };
    ForEachName(function.GetParameterNames(), record);
    ForEachName(function.GetFunctionParameterNames(), record);
    ForEachName(function.GetBinaryFunctionParameterNames(), record);
    return true;
}
} // namespace

// A null function means the formula could not be built; it is logged under the element's
// identifier. The function is only read here and stays with the caller. The name must not be null,
// as it is turned into a std::string.
bool CSkinModelFactory::RecordFormulaIdentifiers(const char* name,
                                                 Math::TIParametrizedFunction<Math::IConstant>* function)
{
    if (function == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, std::string(name) + ": cannot create object (invalid formula)");
        return false;
    }
    // The null test has to come before this call, because RecordNames takes the function by
    // reference.
    return RecordNames(*m_referencedIds, *function);
}

// Curves need their own overload because their formula type differs from that of a parameter; the
// null rule and the message are the same.
bool CSkinModelFactory::RecordFormulaIdentifiers(const char* name,
                                                 Math::TIParametrizedFunction<Math::IFunction>* function)
{
    if (function == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, std::string(name) + ": cannot create object (invalid formula)");
        return false;
    }
    return RecordNames(*m_referencedIds, *function);
}

bool CSkinModelFactory::RecordFormulaIdentifiers(
    const char* name, Math::TIParametrizedFunction<Math::IBinaryFunction>* function)
{
    if (function == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, std::string(name) + ": cannot create object (invalid formula)");
        return false;
    }
    return RecordNames(*m_referencedIds, *function);
}

// Both passes ask the parser about the raw text before a formula is built from it. On refusal the
// callers return false without adding a message of their own.
bool CSkinModelFactory::AdmitFormula(const Containers::IConstNamedAttributes& attributes)
{
    return m_parser->AdmitFormulaText(attributes.GetValue("formula"));
}

// The pre-parse reads the formula with the element's own variable names, as
// the parse pass does, so that a variable is never taken for an identifier.
bool CSkinModelFactory::PreParseFormulaParam(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    bool result = true;
    // A blank identifier is passed over quietly here, since OnFormulaParam logs the error for the
    // same element in the parse pass.
    if (!IsBlankFormulaId(id))
    {
        // A refused text leaves at once, before the declaration rule. A formula that is admitted
        // but cannot be built goes on to that rule and returns false afterwards.
        if (!AdmitFormula(attributes))
        {
            return false;
        }
        // This formula serves only to list its names and is destroyed at the end of the block. The
        // parse pass builds its own.
        std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
            BuildParametrizedConstantFromFormula(attributes.GetValue("formula")));
        result = RecordFormulaIdentifiers(id, formula.get());
    }
    ApplyDeclarationRule(attributes);
    return result;
}

bool CSkinModelFactory::PreParseFormulaCurve(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    bool result = true;
    if (!IsBlankFormulaId(id))
    {
        if (!AdmitFormula(attributes))
        {
            return false;
        }
        // Going through ParseCurveFormula keeps the curve's variable out of the recorded names:
        // "gain*t" with variable "t" records gain alone.
        std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(ParseCurveFormula(attributes));
        result = RecordFormulaIdentifiers(id, formula.get());
    }
    ApplyDeclarationRule(attributes);
    return result;
}

bool CSkinModelFactory::PreParseFormulaSurface(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    bool result = true;
    if (!IsBlankFormulaId(id))
    {
        if (!AdmitFormula(attributes))
        {
            return false;
        }
        // Here two variables are kept out of the recorded names, by default x and y.
        std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> formula(
            ParseSurfaceFormula(attributes));
        result = RecordFormulaIdentifiers(id, formula.get());
    }
    ApplyDeclarationRule(attributes);
    return result;
}

// The caller has already handed the formula over to the object, so the pointer is only borrowed to
// read the names. The object type must offer ConnectParam, ConnectCurve, ConnectSurface and
// DisconnectInput.
template <class O, class F>
bool CSkinModelFactory::RegisterFormulaObject(const char* id, O* object, F* formula)
{
    // Registration comes first, so that a failure returns before any link command holding a
    // pointer to the object is added.
    if (!m_model->RegisterWrapper(id, object, m_referencedIds, 1))
    {
        return false;
    }
    // Plain names become parameter inputs. Each command gets the connecting method and a lambda
    // that undoes it for one input; inside that lambda, formula means the capture object and not
    // the function pointer outside.
    ForEachName(formula->GetParameterNames(),
                [this, object](const char* name)
                {
                    AddLinkCommand(new TConnectByRefWithIdCommand<O, IConstCaptureParam>(
                        *m_model, m_lookupDictionary, object, &O::ConnectParam, name,
                        [](O& formula, IConstCaptureParam& input) { formula.DisconnectInput(input); }));
                });
    // Names used as functions of one argument are connected to curves. In "f(x)+a", f is linked
    // here and a by the loop above.
    ForEachName(formula->GetFunctionParameterNames(),
                [this, object](const char* name)
                {
                    AddLinkCommand(new TConnectByRefWithIdCommand<O, IConstCaptureCurve>(
                        *m_model, m_lookupDictionary, object, &O::ConnectCurve, name,
                        [](O& formula, IConstCaptureCurve& input) { formula.DisconnectInput(input); }));
                });
    // Names used with two arguments are connected to surfaces, as g is in "g(x,a)".
    ForEachName(formula->GetBinaryFunctionParameterNames(),
                [this, object](const char* name)
                {
                    AddLinkCommand(new TConnectByRefWithIdCommand<O, IConstCaptureSurface>(
                        *m_model, m_lookupDictionary, object, &O::ConnectSurface, name,
                        [](O& formula, IConstCaptureSurface& input) { formula.DisconnectInput(input); }));
                });
    return true;
}

bool CSkinModelFactory::OnFormulaParam(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsBlankFormulaId(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create param, id field is empty.");
        return false;
    }
    if (!AdmitFormula(attributes))
    {
        return false;
    }
    std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
        BuildParametrizedConstantFromFormula(attributes.GetValue("formula")));
    // The formula is tested before the identifier is looked up in m_referencedIds, so a broken
    // formula is reported even for an element nobody needs.
    if (formula == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create param, invalid formula.");
        return false;
    }
    // An unneeded parameter ends here with success, and the unique_ptr frees the formula that was
    // built for the test.
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    // The raw pointer must be saved before release, which leaves the unique_ptr empty.
    // RegisterFormulaObject still needs it for the names.
    auto* function = formula.get();
    auto* object = new CFormulaParam(formula.release());
    // The description is filled in before the object is registered, but a failure to read it is
    // returned only at the end, when the object is already registered and linked.
    const bool described = ReadParamInfo(object->GetParamInfo(), attributes, nullptr);
    if (!RegisterFormulaObject(id, object, function))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    return described;
}

bool CSkinModelFactory::OnFormulaCurve(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsBlankFormulaId(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create curve, id field is empty.");
        return false;
    }
    if (!AdmitFormula(attributes))
    {
        return false;
    }
    std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(ParseCurveFormula(attributes));
    if (formula == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create curve, invalid formula.");
        return false;
    }
    // As with parameters, success without an object is the normal outcome for a curve that nothing
    // refers to.
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    auto* function = formula.get();
    auto* object = new CFormulaCurve(formula.release());
    CCurveInfo& info = object->GetWritableInfo();
    // Each axis is read from the attributes with its own prefix, and the lambda writes the
    // finished axis back into the curve's info. The two results are kept in separate variables so
    // that the y axis is still read when the x axis fails.
    const bool fx =
        ReadAxis(info.GetXInfo(), attributes, "x_", [&info](const IConstParamInfo& x) { info.SetXInfo(x); });
    const bool fy =
        ReadAxis(info.GetYInfo(), attributes, "y_", [&info](const IConstParamInfo& y) { info.SetYInfo(y); });
    if (!RegisterFormulaObject(id, object, function))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    // One bad axis is enough to report the element as failed, although the curve has been
    // registered by then.
    return fx && fy;
}

bool CSkinModelFactory::OnFormulaSurface(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsBlankFormulaId(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create surface, id field is empty.");
        return false;
    }
    if (!AdmitFormula(attributes))
    {
        return false;
    }
    // The same helper served the pre-parse, so the names linked below are those already recorded
    // there.
    std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> formula(
        ParseSurfaceFormula(attributes));
    if (formula == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create surface, invalid formula.");
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    // Taken before release for the same reason as in the other two methods: the names are read
    // after the object has received the formula.
    auto* function = formula.get();
    auto* object = new CFormulaSurface(formula.release());
    CSurfaceInfo& info = object->GetWritableInfo();
    const bool fx =
        ReadAxis(info.GetXInfo(), attributes, "x_", [&info](const IConstParamInfo& x) { info.SetXInfo(x); });
    const bool fy =
        ReadAxis(info.GetYInfo(), attributes, "y_", [&info](const IConstParamInfo& y) { info.SetYInfo(y); });
    // A surface has a third axis, read with the prefix "z_". All three reads run before any result
    // is tested.
    const bool fz =
        ReadAxis(info.GetZInfo(), attributes, "z_", [&info](const IConstParamInfo& z) { info.SetZInfo(z); });
    if (!RegisterFormulaObject(id, object, function))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    return fx && fy && fz;
}
} // namespace Orvik::AppEngine
