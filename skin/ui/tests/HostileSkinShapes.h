#pragma once

#include "skin/parser/SkinParserLimits.h"
#include "skin/parser/tests/DoublingVariables.h"

#include <map>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// A small skin (each file at most 1 KB, but for a long formula where that is
// the point) that costs hours or gigabytes unless every build keeps one
// budget, at every depth.
struct CHostileSkinShape
{
    std::string name;
    // The files by name; "skin.xml" is the skin.
    std::map<std::string, std::string> files;
    // The error that ends the build; empty when there is none.
    std::string error;
    // Whether the skin loads: it does when only a collection item or a
    // sub-skin passed a bound, which is left out.
    bool loads = false;
};

inline std::string RepeatedText(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// A valid formula of about the given bytes whose syntax tree stays shallow:
// a product of sums of fifty terms.
inline std::string WideFormula(std::size_t bytes)
{
    const std::string sum = "(" + RepeatedText("1.000000+", 49) + "1.000000)";
    std::string formula = sum;
    while (formula.size() + sum.size() + 1 <= bytes)
        formula += "*" + sum;
    return formula;
}

// The shapes for a build whose element bound is the given one (the
// product's, or a lowered one that a test sets): the shapes that reach it
// scale with it.
inline std::vector<CHostileSkinShape> MakeHostileSkinShapes(long elementBound)
{
    const std::string bound = std::to_string(elementBound);
    const std::string elementsError = "more than " + bound + " elements after expansion; the parse stops.";
    // Items and sub-skins of about a third and a half of the bound, in
    // REPEATs of 1,000.
    const std::string itemThousands = std::to_string(elementBound * 3 / 10000);
    const std::string subSkinThousands = std::to_string(elementBound * 45 / 100000);
    // Submenus of 1,000 items: 1,000 at the product's bound; under a lowered
    // one as many as it lets through (a menu's elements are handed on twice,
    // recorded and replayed), still more items than a menu tree holds.
    const std::string submenus =
        std::to_string(elementBound >= SkinParserLimits::kMaxElements ? 1000L : elementBound / 2200);
    // v10 holds a formula of 8 KiB, deeper than a formula may be.
    const std::string formulas = DoublingVariables("1+1+1+1+", 10);
    const std::string workers = "<REPEAT count='7'><WORKER_MODEL src='$next$'/></REPEAT>";
    const std::string workerModel = "<MODEL><PARAM id='p'/></MODEL>";
    // 64 distinct formulas of 60 KB each.
    const std::string wide = "<VARIABLE id='f' value='" + WideFormula(60000) + "'/>";
    return {
        {"a template using itself twice",
         {{"skin.xml", "<SKIN><TEMPLATE id='T'><T/><T/></TEMPLATE><T/></SKIN>"}},
         "Line 1: Recursion detected: 'T has been recursively instantiated more than 128 times."},
        {"two templates using each other",
         {{"skin.xml",
           "<SKIN><TEMPLATE id='S'><T/><T/></TEMPLATE><TEMPLATE id='T'><S/><S/></TEMPLATE><S/></SKIN>"}},
         "Line 1: Recursion detected: '"},
        {"8 KiB formulas in a REPEAT",
         {{"skin.xml",
           "<SKIN>" + formulas +
               "<REPEAT count='65536'><LOCAL_VARIABLE id='x' formula='$v10$$index$'/></REPEAT></SKIN>"}},
         "Line 1: formulas of more than 262144 bytes parsed; the parse stops."},
        {"entities expanding an attribute by 1.2 million characters",
         {{"skin.xml", "<!DOCTYPE SKIN [<!ENTITY e0 '" + std::string(500, 'x') + "'><!ENTITY e1 '" +
                           RepeatedText("&e0;", 20) + "'><!ENTITY e2 '" + RepeatedText("&e1;", 20) +
                           "'>]><SKIN><WIDGET id='" + RepeatedText("&e2;", 6) + "'/></SKIN>"}},
         "Line 1: entity references expand the document by more than 1048576 characters; the parse stops."},
        {"a chain of files of seven worker models each",
         {{"skin.xml", "<SKIN><VARIABLE id='next' value='a1.xml'/>" + workers + "</SKIN>"},
          {"a1.xml", "<MODEL><VARIABLE id='next' value='a2.xml'/>" + workers + "</MODEL>"},
          {"a2.xml", "<MODEL><VARIABLE id='next' value='a3.xml'/>" + workers + "</MODEL>"},
          {"a3.xml", "<MODEL><VARIABLE id='next' value='a4.xml'/>" + workers + "</MODEL>"},
          {"a4.xml", "<MODEL/>"}},
         "cannot create worker model, the skin runs more than 64 worker models; the load stops."},
        {"64 collection items of 64 worker models",
         {{"skin.xml", "<SKIN><COLLECTION id='c' count='64'><REPEAT count='64'><WORKER_MODEL "
                       "src='w.model'/></REPEAT></COLLECTION></SKIN>"},
          {"w.model", workerModel}},
         "cannot create worker model, the skin runs more than 64 worker models; the load stops.",
         true},
        {"64 sub-skins of 64 worker models",
         {{"skin.xml", "<SKIN><REPEAT count='64'><SKML_WIDGET src='s.xml'/></REPEAT></SKIN>"},
          {"s.xml", "<SKIN><REPEAT count='64'><WORKER_MODEL src='w.model'/></REPEAT></SKIN>"},
          {"w.model", workerModel}},
         "cannot create worker model, the skin runs more than 64 worker models; the load stops.",
         true},
        {"16 collection items of " + itemThousands + ",000 elements",
         {{"skin.xml", "<SKIN><COLLECTION id='c' count='16'><REPEAT count='" + itemThousands +
                           "'><REPEAT count='1000'><COUNTED/></REPEAT></REPEAT></COLLECTION></SKIN>"}},
         elementsError,
         true},
        {"32 sub-skins of " + subSkinThousands + ",000 elements",
         {{"skin.xml", "<SKIN><REPEAT count='32'><SKML_WIDGET src='s.xml'/></REPEAT></SKIN>"},
          {"s.xml", "<SKIN><REPEAT count='" + subSkinThousands +
                        "'><REPEAT count='1000'><A/></REPEAT></REPEAT></SKIN>"}},
         elementsError,
         true},
        {"64 formula parameters of 60 KB",
         {{"skin.xml", "<SKIN>" + wide +
                           "<REPEAT count='64'><FORMULA_PARAM id='p$index$' formula='$index$+$f$'/></REPEAT>"
                           "</SKIN>"}},
         "formulas of more than 262144 bytes parsed; the parse stops."},
        {"64 trigger conditions of 60 KB",
         {{"skin.xml", "<SKIN>" + wide +
                           "<ACTION id='a' type='Script' script=''/><PARAM id='p'/><REPEAT count='64'>"
                           "<ACTION_TRIGGER event_id='p' action_id='a' condition_formula='$index$+$f$'/>"
                           "</REPEAT></SKIN>"}},
         "formulas of more than 262144 bytes parsed; the parse stops."},
        {"a document of 50,000 entity characters included 400 times",
         {{"skin.xml", "<SKIN><REPEAT count='400'><INCLUDE file='e.xml'/></REPEAT></SKIN>"},
          {"e.xml", "<!DOCTYPE COUNTED [<!ENTITY e '" + std::string(500, 'x') + "'>]><COUNTED v='" +
                        RepeatedText("&e;", 100) + "'/>"}},
         "entity references expand the document by more than 1048576 characters; the parse stops."},
        {"200 self-including sub-skins",
         {{"skin.xml", "<SKIN><REPEAT count='200'><SKML_WIDGET src='skin.xml'/></REPEAT></SKIN>"}},
         "SKML_WIDGET: sub-skins nest deeper than 8 levels; the load stops."},
        {"65,536 sub-skins",
         {{"skin.xml",
           "<SKIN><REPEAT count='65536'><SKML_WIDGET innerSKML='&lt;SKIN/&gt;'/></REPEAT></SKIN>"}},
         "SKML_WIDGET: the load builds more than 1024 sub-skins; the load stops."},
        {"300 sub-skins",
         {{"skin.xml", "<SKIN><REPEAT count='300'><SKML_WIDGET innerSKML='&lt;SKIN/&gt;'/></REPEAT></SKIN>"}},
         "SKML_WIDGET: the skin holds more than 256 sub-skins; the load stops."},
        {"a ROW of widgets summing past the int range",
         {{"skin.xml", "<SKIN><ROW spacing='32768'><REPEAT count='100'><WIDGET width='32768' height='1' "
                       "scaling='1000'/></REPEAT></ROW></SKIN>"}},
         "",
         true},
        {submenus + " submenus of 1,000 items",
         {{"skin.xml", "<SKIN><POPUP_MENU><REPEAT count='" + submenus +
                           "' index_name='i'><MENU_ITEM name='m'><REPEAT count='1000'><MENU_ITEM "
                           "name='i'/></REPEAT></MENU_ITEM></REPEAT></POPUP_MENU></SKIN>"}},
         "a menu tree lists more than 16384 items; the load stops."},
    };
}
} // namespace Orvik::AppEngine::Testing
