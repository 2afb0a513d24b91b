#pragma once

#include "datamodel/containers/TConstValueIteratorStdMux.h"

namespace Orvik::Containers
{
// Joins two value iterators (owned): every value of the first, then every
// value of the second.
template <class V, class Part = IConstValueIterator<V>>
class TConstValueIteratorMux : public TConstValueIteratorStdMux<V, Part>
{
public:
    TConstValueIteratorMux(Part* first, Part* second)
        : TConstValueIteratorStdMux<V, Part>(MakeParts(first, second))
    {
    }

private:
    static std::vector<std::unique_ptr<Part>> MakeParts(Part* first, Part* second)
    {
        std::vector<std::unique_ptr<Part>> parts;
        parts.emplace_back(first);
        parts.emplace_back(second);
        return parts;
    }
};
} // namespace Orvik::Containers
