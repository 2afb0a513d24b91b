#pragma once

#include "math/FunctionsLibrary.h"
#include "math/IFunction.h"
#include "math/TNFunctionsAggregate.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// A curve that folds the values of its listed functions at x with the
// two-variable operation F, left to right: 0 without entries, else entry 0's
// value (0 when entry 0 is null), then F(value, entry's value) for every
// further non-null entry. So the difference is e0 - e1 - e2 - ... and the
// quotient e0 / e1 / e2 / ..., with IEEE arithmetic throughout.
template <double (*F)(double, double)> class TFunctionsOperation : public TNFunctionsAggregate<IFunction>
{
public:
    // count null entries; owned: the operation deletes its entries.
    explicit TFunctionsOperation(int count = 0, bool owned = false)
        : TNFunctionsAggregate<IFunction>(count, owned)
    {
    }
    TFunctionsOperation(const TFunctionsOperation& other) = default;

    double Evaluate(double x) const override
    {
        const std::vector<const IFunction*>& entries = GetEntries();
        double value = 0.0;
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i] != nullptr)
            {
                const double operand = entries[i]->Evaluate(x);
                value = i == 0 ? operand : F(value, operand);
            }
        }
        return value;
    }

    IFunction* Clone() const override { return new TFunctionsOperation(*this); }
    const char* GetTypeId() const override { return Runtime::TTypeIdentity<TFunctionsOperation>::Id; }
};

using CSumOperation = TFunctionsOperation<&FunctionsLibrary::Sum>;
using CProductOperation = TFunctionsOperation<&FunctionsLibrary::Product>;
using CDifferenceOperation = TFunctionsOperation<&FunctionsLibrary::Difference>;
using CDivisionOperation = TFunctionsOperation<&FunctionsLibrary::Division>;
} // namespace Orvik::Math

namespace Orvik::Runtime
{
// The class GUIDs of the operations over several functions, part of the stored formats.
template <> struct TTypeIdentity<Math::CSumOperation>
{
    static constexpr const char* Id = "{B8280134-87FF-44ae-809E-1B645160B214}";
};
template <> struct TTypeIdentity<Math::CProductOperation>
{
    static constexpr const char* Id = "{3D5E106B-C306-476c-8817-24E755168A5C}";
};
template <> struct TTypeIdentity<Math::CDifferenceOperation>
{
    static constexpr const char* Id = "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}";
};
template <> struct TTypeIdentity<Math::CDivisionOperation>
{
    static constexpr const char* Id = "{41B8F3B2-540C-4c85-B874-FFA435C71129}";
};
} // namespace Orvik::Runtime
