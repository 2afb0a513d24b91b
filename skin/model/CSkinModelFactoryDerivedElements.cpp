/*
 * Registers the start handlers for links, formulas, curves, surfaces, animators and selectors, and
 * holds most of their pre-parse handlers. The same table serves two passes: the first notes which
 * ids the elements refer to, and the second builds the objects. The pre-parse handlers create no
 * objects; they add ids to m_referencedIds, directly or through helpers. Main handlers such as
 * OnCurve skip an element whose id is not in that set, so the pre-parse pass has to come first.
 */
#include "skin/model/CSkinModelFactory.h"


namespace Orvik::AppEngine
{
// Fills the table for one pass, with preParse choosing which handler of each row is used. Keeping
// both in one row ensures that a tag known to one pass is known to the other.
void CSkinModelFactory::AddDerivedObjectElements(CHandlerTable& table, bool preParse)
{
    using Handler = bool (CSkinModelFactory::*)(Containers::INamedAttributes&);
    struct Row
    {
        const char* tag;
        Handler parse;
        Handler preParse;
    };
    // A new tag needs a pre-parse handler that references the same input ids as its main handler
    // will look up. If one is left out, the object behind it may be skipped as unreferenced and
    // the link then finds no target.
    static constexpr Row kRows[] = {
        {"PARAM_LINK", &CSkinModelFactory::OnParamLink, &CSkinModelFactory::PreParseLink},
        {"PARAM_TO_STRING_LINK", &CSkinModelFactory::OnParamToStringLink, &CSkinModelFactory::PreParseLink},
        {"PARAM_MULTI_LINK", &CSkinModelFactory::OnParamMultiLink, &CSkinModelFactory::PreParseMultiLink},
        {"PARAM_CONNECTION", &CSkinModelFactory::OnParamConnection, &CSkinModelFactory::PreParseConnection},
        {"CURVE_LINK", &CSkinModelFactory::OnCurveLink, &CSkinModelFactory::PreParseLink},
        {"SURFACE_LINK", &CSkinModelFactory::OnSurfaceLink, &CSkinModelFactory::PreParseLink},
        {"CURVE_MULTI_LINK", &CSkinModelFactory::OnCurveMultiLink, &CSkinModelFactory::PreParseMultiLink},
        {"STRING_LINK", &CSkinModelFactory::OnStringLink, &CSkinModelFactory::PreParseLink},
        {"STRING_MULTI_LINK", &CSkinModelFactory::OnStringMultiLink, &CSkinModelFactory::PreParseMultiLink},
        {"PARAM_ANIMATED_LINK", &CSkinModelFactory::OnParamAnimatedLink, &CSkinModelFactory::PreParseLink},
        {"PROPERTY_LINK", &CSkinModelFactory::OnPropertyLink, &CSkinModelFactory::PreParseLink},
        {"FORMULA_PARAM", &CSkinModelFactory::OnFormulaParam, &CSkinModelFactory::PreParseFormulaParam},
        {"PARAM_ANIMATOR", &CSkinModelFactory::OnParamAnimator, &CSkinModelFactory::PreParseParamInput},
        {"CURVE", &CSkinModelFactory::OnCurve, &CSkinModelFactory::PreParseDeclaration},
        {"FORMULA_CURVE", &CSkinModelFactory::OnFormulaCurve, &CSkinModelFactory::PreParseFormulaCurve},
        {"CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::OnCurveFromParamOverTime,
         &CSkinModelFactory::PreParseParamInput},
        {"CURVE_VALUE_PARAM", &CSkinModelFactory::OnCurveValueParam,
         &CSkinModelFactory::PreParseCurveValueParam},
        {"SURFACE", &CSkinModelFactory::OnSurface, &CSkinModelFactory::PreParseDeclaration},
        {"FORMULA_SURFACE", &CSkinModelFactory::OnFormulaSurface, &CSkinModelFactory::PreParseFormulaSurface},
        {"SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::OnSurfaceFromCurveOverTime,
         &CSkinModelFactory::PreParseCurveInput},
        {"SURFACE_VALUE_PARAM", &CSkinModelFactory::OnSurfaceValueParam,
         &CSkinModelFactory::PreParseSurfaceValueParam},
        {"CONST_PROPERTY_SELECTOR", &CSkinModelFactory::OnConstPropertySelector,
         &CSkinModelFactory::PreParseObjectSelector},
        {"PROPERTY_SELECTOR", &CSkinModelFactory::OnPropertySelector,
         &CSkinModelFactory::PreParseObjectSelector},
        {"CONST_STRING_SELECTOR", &CSkinModelFactory::OnConstStringSelector,
         &CSkinModelFactory::PreParseStringSelector},
        {"STRING_SELECTOR", &CSkinModelFactory::OnStringSelector, &CSkinModelFactory::PreParseStringSelector},
        {"CONST_PARAM_SELECTOR", &CSkinModelFactory::OnConstParamSelector,
         &CSkinModelFactory::PreParseObjectSelector},
        {"PARAM_SELECTOR", &CSkinModelFactory::OnParamSelector, &CSkinModelFactory::PreParseObjectSelector},
    };
    for (const Row& row : kRows)
    {
        table.SetStart(row.tag, preParse ? row.preParse : row.parse);
    }
}

// Marks both ends of a link as referenced. If the ids cannot be read, neither end is marked and
// the element fails.
bool CSkinModelFactory::PreParseLink(Containers::INamedAttributes& attributes)
{
    std::string from;
    std::string to;
    if (!ReadLinkIds(attributes, from, to))
    {
        return false;
    }
    m_referencedIds->ExposeObject(from.c_str());
    m_referencedIds->ExposeObject(to.c_str());
    return true;
}

// Differs from PreParseLink in using ExposeObjects, since each end of a multi-link may name
// several objects.
bool CSkinModelFactory::PreParseMultiLink(Containers::INamedAttributes& attributes)
{
    std::string from;
    std::string to;
    if (!ReadLinkIds(attributes, from, to))
    {
        return false;
    }
    ExposeObjects(from.c_str(), nullptr);
    ExposeObjects(to.c_str(), nullptr);
    return true;
}

// Reads its two ids with ReadConnectionIds rather than ReadLinkIds, then marks both as
// PreParseLink does.
bool CSkinModelFactory::PreParseConnection(Containers::INamedAttributes& attributes)
{
    std::string first;
    std::string second;
    if (!ReadConnectionIds(attributes, first, second))
    {
        return false;
    }
    m_referencedIds->ExposeObject(first.c_str());
    m_referencedIds->ExposeObject(second.c_str());
    return true;
}

// Serves elements with a single parameter input, such as PARAM_ANIMATOR. The input is marked as
// referenced, and the id of the element itself is left to ApplyDeclarationRule. A missing param_id
// is no failure here; for the animator, OnParamAnimator reports it in the main pass.
bool CSkinModelFactory::PreParseParamInput(Containers::INamedAttributes& attributes)
{
    ReferenceAttributeId(attributes, "param_id");
    ApplyDeclarationRule(attributes);
    return true;
}

bool CSkinModelFactory::PreParseCurveInput(Containers::INamedAttributes& attributes)
{
    ReferenceAttributeId(attributes, "curve_id");
    ApplyDeclarationRule(attributes);
    return true;
}

// Marks the same two ids that OnCurveValueParam links. The result is true even if one is missing,
// because the main handler logs that error.
bool CSkinModelFactory::PreParseCurveValueParam(Containers::INamedAttributes& attributes)
{
    ReferenceAttributeId(attributes, "curve_id");
    ReferenceAttributeId(attributes, "x_param_id");
    ApplyDeclarationRule(attributes);
    return true;
}

// Marks the three inputs that OnSurfaceValueParam links, and like the curve variant leaves the
// report of a missing one to the main pass.
bool CSkinModelFactory::PreParseSurfaceValueParam(Containers::INamedAttributes& attributes)
{
    ReferenceAttributeId(attributes, "surface_id");
    ReferenceAttributeId(attributes, "x_param_id");
    ReferenceAttributeId(attributes, "y_param_id");
    ApplyDeclarationRule(attributes);
    return true;
}

// Marks both the objects to choose from and the parameters in param_ids. The selector's own id is
// not handled here, so no declaration rule is applied to it.
bool CSkinModelFactory::PreParseObjectSelector(Containers::INamedAttributes& attributes)
{
    ExposeObjects(attributes.GetValue("object_ids"), nullptr);
    ExposeObjects(attributes.GetValue("param_ids"), nullptr);
    return true;
}

// The string selectors list their candidates in string_ids instead of object_ids; otherwise this
// matches PreParseObjectSelector.
bool CSkinModelFactory::PreParseStringSelector(Containers::INamedAttributes& attributes)
{
    ExposeObjects(attributes.GetValue("string_ids"), nullptr);
    ExposeObjects(attributes.GetValue("param_ids"), nullptr);
    return true;
}
} // namespace Orvik::AppEngine
