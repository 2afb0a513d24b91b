#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// The namespace "Ov::Graphics": contexts over the canvas surface or over
// bitmaps, their views, patterns, gradients, fonts and bitmaps.
int RegisterGraphicsScriptAPI(asIScriptEngine& engine);

// The largest bitmap CreateBitmap makes: pixels a side and in all.
constexpr int kMaxBitmapSide = 16384;
constexpr long long kMaxBitmapPixels = 64LL << 20;
} // namespace Orvik::AngelScriptEngine
