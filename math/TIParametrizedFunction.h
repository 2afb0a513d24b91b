#pragma once

#include "math/IBinaryFunction.h"
#include "math/IConstant.h"
#include "math/IFunction.h"

#include "foundation/containers/IConstValueIterator.h"

namespace Orvik::Math
{
// A function built from a formula whose unknown names are bound later: bare
// names to numbers, names called with one argument to curves and names called
// with two arguments to surfaces. T is IConstant, IFunction or IBinaryFunction.
// Setting a name changes the built function in place; nothing is rebuilt.
template <class T> class TIParametrizedFunction
{
public:
    // The built function, owned by this object; null before one is set.
    virtual T* GetFunction() const = 0;
    // Gives every occurrence of the value name the value. False when the name
    // is null or not a value name of the formula.
    virtual bool SetParameter(const char* name, double value) = 0;
    // Gives every occurrence of the one-argument name a clone of the function.
    // False when the name is null or not such a name of the formula.
    virtual bool SetFunctionParameter(const char* name, const IFunction& function) = 0;
    // The same for names called with two arguments.
    virtual bool SetBinaryFunctionParameter(const char* name, const IBinaryFunction& function) = 0;
    // New iterators over the names of each kind, owned by the caller; the names
    // belong to this object and live as long as it. No order is promised.
    virtual Containers::IConstValueIterator<const char*>* GetParameterNames() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetFunctionParameterNames() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetBinaryFunctionParameterNames() const = 0;
    virtual ~TIParametrizedFunction() = default;
};
} // namespace Orvik::Math
