#pragma once

namespace Orvik::Math
{
// The token types of the formula recognizers that appear as node types of the
// syntax tree. The numbers are those of FormulaVocabulary.tokens.
enum EFormulaTokenType : int
{
    kFormulaParam = 4,
    kFormulaNegate = 5,
    kFormulaString = 6,
    kFormulaOr = 7,
    kFormulaAnd = 8,
    kFormulaEquals = 9,
    kFormulaNotEquals = 10,
    kFormulaLowerThan = 11,
    kFormulaLowerThanEqual = 12,
    kFormulaGreaterThan = 13,
    kFormulaGreaterThanEqual = 14,
    kFormulaPlus = 15,
    kFormulaMinus = 16,
    kFormulaMult = 17,
    kFormulaDiv = 18,
    kFormulaMod = 19,
    kFormulaPow = 20,
    kFormulaNot = 21,
    kFormulaInteger = 22,
    kFormulaFloat = 23,
    kFormulaDateTime = 24,
    kFormulaBoolean = 25,
    kFormulaIdent = 26
};
} // namespace Orvik::Math
