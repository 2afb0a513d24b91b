#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Math
{
class IFunction;
}

namespace Orvik::DataModel::Objects
{
// The shaping curves on [0, 1] that links, connections and widgets apply to
// normalised values. Indices run from 0 to 12 with the linear curve at 6;
// index 12 - i is the inverse curve of index i.
inline constexpr int kResponseCurveLinear = 6;

// The index named by the attribute ("log3", "log2", "log1", "square_root",
// "log", "exp", "square", "exp1", "exp2", "exp3", compared exactly); a missing
// attribute or any other text gives the linear curve.
int ParseResponseCurveName(const Containers::IConstNamedAttributes& attributes, const char* name);

// The curve of the index and its inverse: process-wide shared functions that
// the caller uses but never deletes. Unknown indices give the identity.
void GetResponseCurveFunctions(int index, const Math::IFunction*& forward, const Math::IFunction*& inverse);
} // namespace Orvik::DataModel::Objects
