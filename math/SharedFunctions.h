#pragma once

#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

namespace Orvik::Math
{
// The process-wide shared instances of the library functions. Each is built on
// the first call of its accessor (safe against concurrent first calls, from any
// thread) and lives until unload. Users evaluate them in place or Clone them,
// and never delete them.

const IFunction& GetAbsFunction();
const IFunction& GetCeilFunction();
const IFunction& GetCosFunction();
const IFunction& GetCoshFunction();
const IFunction& GetExpFunction();
const IFunction& GetFloorFunction();
const IFunction& GetIdentityFunction();
const IFunction& GetLogFunction();
const IFunction& GetNegateFunction();
const IFunction& GetNormExpFunction();
const IFunction& GetNormExp1Function();
const IFunction& GetNormExp2Function();
const IFunction& GetNormExp3Function();
const IFunction& GetNormLogFunction();
const IFunction& GetNormLog1Function();
const IFunction& GetNormLog2Function();
const IFunction& GetNormLog3Function();
const IFunction& GetNotFunction();
const IFunction& GetRoundFunction();
const IFunction& GetSinFunction();
const IFunction& GetSinhFunction();
const IFunction& GetSquareFunction();
const IFunction& GetSquareRootFunction();
const IFunction& GetTanFunction();
const IFunction& GetTanhFunction();
const IFunction& GetTodBFunction();

const IBinaryFunction& GetAndBinaryFunction();
const IBinaryFunction& GetAverageBinaryFunction();
const IBinaryFunction& GetBitValueBinaryFunction();
const IBinaryFunction& GetDifferenceBinaryFunction();
const IBinaryFunction& GetDivisionBinaryFunction();
const IBinaryFunction& GetEqualityBinaryFunction();
const IBinaryFunction& GetGreaterThanBinaryFunction();
const IBinaryFunction& GetGreaterThanEqualBinaryFunction();
const IBinaryFunction& GetLowerThanBinaryFunction();
const IBinaryFunction& GetLowerThanEqualBinaryFunction();
const IBinaryFunction& GetMaxBinaryFunction();
const IBinaryFunction& GetMinBinaryFunction();
const IBinaryFunction& GetModuloBinaryFunction();
const IBinaryFunction& GetNotEqualBinaryFunction();
const IBinaryFunction& GetOrBinaryFunction();
const IBinaryFunction& GetPowerBinaryFunction();
const IBinaryFunction& GetProductBinaryFunction();
const IBinaryFunction& GetSumBinaryFunction();
const IBinaryFunction& GetXBinaryFunction();
const IBinaryFunction& GetYBinaryFunction();
// The same instance as GetAverageBinaryFunction, under the name the default
// combining functions use.
const IBinaryFunction& GetAverageFunction();
} // namespace Orvik::Math
