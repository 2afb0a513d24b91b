#pragma once

#include "foundation/containers/IConstValueIterator.h"

namespace Orvik::DataModel::Objects
{
// Combines the values of a multiple parameter link's sources, given in list
// order; called with at least one value.
using MultipleLinkAggregate = double (*)(Containers::IConstValueIterator<double>& values);

// The aggregate named "max", "min", "mean", "-max", "-min", "-mean", "<",
// "<=", ">", ">=" or "="; null for any other name. The comparisons give 1
// when every value compares so with the next, else 0; "=" counts a pair with
// a NaN as equal.
MultipleLinkAggregate FindMultipleLinkAggregate(const char* name);

double AggregateMax(Containers::IConstValueIterator<double>& values);
double AggregateMin(Containers::IConstValueIterator<double>& values);
double AggregateMean(Containers::IConstValueIterator<double>& values);
} // namespace Orvik::DataModel::Objects
