#pragma once

#include "datamodel/IConstCollection.h"

#include "foundation/containers/ICount.h"

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::DataModel
{
// A collection whose count can be set. SetCount creates or removes items; a
// collection may clamp the count to its own limits.
class ICollection : public virtual IConstCollection, public virtual Containers::ICount
{
public:
    // The object that publishes the count as a parameter, or null.
    virtual Runtime::IDynamicObject* GetCountParam() = 0;
};
} // namespace Orvik::DataModel

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::ICollection>
{
    static constexpr const char* Name = "ICollection";
    static constexpr const char* Id = "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}";
};
} // namespace Orvik::Runtime
