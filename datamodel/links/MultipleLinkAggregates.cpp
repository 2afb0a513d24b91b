/*
 * Reduces a sequence of values to one double, with the reduction chosen at run time by a string.
 * The lookup scans a constant table and returns a plain function pointer, so a caller can resolve
 * a name once and reuse the result. Every reduction rewinds the iterator it is given and then
 * advances it, so the caller's position is lost. Nothing is kept between calls.
 */
#include "datamodel/links/MultipleLinkAggregates.h"

#include <cstring>

namespace Orvik::DataModel::Objects
{
namespace
{
// 1 when every value stands in the relation to the next, else 0; stops at
// the first pair that fails.
template <class Relation> double Ordered(Containers::IConstValueIterator<double>& values)
{
    // The first value is read without an IsDone check, so the sequence must not be empty. A single
    // value forms no pair and gives 1.
    values.Reset();
    double previous = values.GetValue();
    for (values.Next(); !values.IsDone(); values.Next())
    {
        const double value = values.GetValue();
        if (!Relation()(previous, value))
        {
            return 0.0;
        }
        // Only neighbours are compared: 1, 3, 2 under Less passes 1 < 3, fails 3 < 2 and gives 0.
        previous = value;
    }
    return 1.0;
}

struct Less
{
    bool operator()(double a, double b) const { return a < b; }
};
struct LessEqual
{
    bool operator()(double a, double b) const { return a <= b; }
};
struct Greater
{
    bool operator()(double a, double b) const { return a > b; }
};
struct GreaterEqual
{
    bool operator()(double a, double b) const { return a >= b; }
};
struct Equal
{
    // Both comparisons are false for a NaN, so 1, NaN, 2 passes as equal although 1 and 2 differ.
    bool operator()(double a, double b) const { return !(a < b) && !(a > b); }
};

double NegatedMax(Containers::IConstValueIterator<double>& values)
{
    return -AggregateMax(values);
}
double NegatedMin(Containers::IConstValueIterator<double>& values)
{
    return -AggregateMin(values);
}
double NegatedMean(Containers::IConstValueIterator<double>& values)
{
    return -AggregateMean(values);
}

struct NamedAggregate
{
    const char* name;
    MultipleLinkAggregate function;
};

// Names are matched exactly and the first match wins, so each must be unique.
constexpr NamedAggregate kAggregates[] = {
    {"max", &AggregateMax},         {"min", &AggregateMin},      {"mean", &AggregateMean},
    {"-max", &NegatedMax},          {"-min", &NegatedMin},       {"-mean", &NegatedMean},
    {"<", &Ordered<Less>},          {"<=", &Ordered<LessEqual>}, {">", &Ordered<Greater>},
    {">=", &Ordered<GreaterEqual>}, {"=", &Ordered<Equal>},
};
} // namespace

MultipleLinkAggregate FindMultipleLinkAggregate(const char* name)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (const NamedAggregate& aggregate : kAggregates)
    {
        if (std::strcmp(aggregate.name, name) == 0)
        {
            return aggregate.function;
        }
    }
    return nullptr;
}

double AggregateMax(Containers::IConstValueIterator<double>& values)
{
    values.Reset();
    double result = values.GetValue();
    for (values.Next(); !values.IsDone(); values.Next())
    {
        // A NaN never compares greater: a later one is skipped, but a leading one stays the
        // result.
        if (values.GetValue() > result)
        {
            result = values.GetValue();
        }
    }
    return result;
}

double AggregateMin(Containers::IConstValueIterator<double>& values)
{
    values.Reset();
    double result = values.GetValue();
    for (values.Next(); !values.IsDone(); values.Next())
    {
        if (values.GetValue() < result)
        {
            result = values.GetValue();
        }
    }
    return result;
}

double AggregateMean(Containers::IConstValueIterator<double>& values)
{
    double sum = 0.0;
    int count = 0;
    for (values.Reset(); !values.IsDone(); values.Next())
    {
        sum += values.GetValue();
        ++count;
    }
    // The double sum keeps the fraction: 1 and 2 give 1.5.
    return sum / count;
}
} // namespace Orvik::DataModel::Objects
