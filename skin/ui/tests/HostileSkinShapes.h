#pragma once

#include "skin/parser/tests/DoublingVariables.h"

#include <map>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// A small skin (each file at most 1 KB) that costs hours or gigabytes unless
// every load keeps one budget.
struct CHostileSkinShape
{
    const char* name;
    // The files by name; "skin.xml" is the skin.
    std::map<std::string, std::string> files;
    // The error that ends the load; empty when the load succeeds.
    std::string error;
};

inline std::string RepeatedText(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

inline std::vector<CHostileSkinShape> MakeHostileSkinShapes()
{
    // v10 holds a formula of 8 KiB, deeper than a formula may be.
    const std::string formulas = DoublingVariables("1+1+1+1+", 10);
    const std::string workers = "<REPEAT count='7'><WORKER_MODEL src='$next$'/></REPEAT>";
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
         "cannot create worker model, the load starts more than 64 worker models; the load stops."},
        {"200 self-including sub-skins",
         {{"skin.xml", "<SKIN><REPEAT count='200'><SKML_WIDGET src='skin.xml'/></REPEAT></SKIN>"}},
         "SKML_WIDGET: sub-skins nest deeper than 8 levels; the load stops."},
        {"65,536 sub-skins",
         {{"skin.xml",
           "<SKIN><REPEAT count='65536'><SKML_WIDGET innerSKML='&lt;SKIN/&gt;'/></REPEAT></SKIN>"}},
         "SKML_WIDGET: the load builds more than 256 sub-skins; the load stops."},
        {"a ROW of widgets summing past the int range",
         {{"skin.xml", "<SKIN><ROW spacing='32768'><REPEAT count='100'><WIDGET width='32768' height='1' "
                       "scaling='1000'/></REPEAT></ROW></SKIN>"}},
         ""},
        {"1,000 submenus of 1,000 items",
         {{"skin.xml", "<SKIN><POPUP_MENU><REPEAT count='1000' index_name='i'><MENU_ITEM name='m'>"
                       "<REPEAT count='1000'><MENU_ITEM name='i'/></REPEAT></MENU_ITEM></REPEAT></POPUP_MENU>"
                       "</SKIN>"}},
         "a menu tree lists more than 16384 items; the load stops."},
    };
}
} // namespace Orvik::AppEngine::Testing
