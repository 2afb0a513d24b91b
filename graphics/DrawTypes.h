#pragma once

// Enumerations of the drawing model; their values are cairo's, passed on
// unchanged.
namespace Orvik::Graphics
{
enum PatternExtend
{
    kExtendNone = 0,
    kExtendRepeat = 1,
    kExtendReflect = 2,
    kExtendPad = 3
};

enum PatternFilter
{
    kFilterFast = 0,
    kFilterGood = 1,
    kFilterBest = 2,
    kFilterNearest = 3,
    kFilterBilinear = 4,
    kFilterGaussian = 5
};

enum FontSlant
{
    kFontSlantNormal = 0,
    kFontSlantItalic = 1
};

enum FontWeight
{
    kFontWeightNormal = 0,
    kFontWeightBold = 1
};

// Any value other than kTextAsTypographicLine measures the ink box.
enum TextExtentMode
{
    kTextBoundaries = 0,
    kTextAsTypographicLine = 1
};

// The compositing operator; every other cairo operator value is accepted.
enum BlendMode
{
    kDrawOpOver = 2,
    kDrawOpXor = 11,
    kDrawOpAdd = 12,
    kDrawOpMultiply = 14,
    kDrawOpDifference = 23
};

// Interface ids a draw surface answers through GetInterface.
constexpr const char* kCairoContextId = "{EFF15238-B378-4259-BF2A-958202B7F8A2}";
constexpr const char* kDeviceContextId = "{C2CE2AC1-241E-42EF-8AE6-A24463B7B392}";
constexpr const char* kBitmapViewId = "{B7124001-4058-4C35-8760-A88EF7DA49C8}";
} // namespace Orvik::Graphics
