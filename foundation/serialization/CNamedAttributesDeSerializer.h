#pragma once

#include "foundation/serialization/IDeSerialize.h"

namespace Orvik::Containers
{
class INamedAttributes;
}

namespace Orvik::Serialization
{
// Reads a named-attributes set written by CNamedAttributesSerializer into the
// target. A complete stream replaces every attribute (and empties the target
// when it holds no "namedValues"); on a partial stream item i updates the i-th
// attribute in name order and every attribute it does not reach stays.
class CNamedAttributesDeSerializer : public virtual IDeSerialize
{
public:
    // The target is not owned.
    explicit CNamedAttributesDeSerializer(Containers::INamedAttributes* target);

    bool DeSerialize(const IReadDataStream& stream) override;

private:
    Containers::INamedAttributes* m_target;
};
} // namespace Orvik::Serialization
