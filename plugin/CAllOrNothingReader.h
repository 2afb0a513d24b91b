#pragma once

#include "foundation/serialization/IDeSerialize.h"

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Serialization
{
class ISerializable;
}

namespace Orvik::Audio::Plugin
{
// Reads a stream into a state all or nothing: the state is first written to
// a snapshot in the given context; when the state refuses part of the
// stream, it is read back from that snapshot, so a refused read leaves it as
// it was.
class CAllOrNothingReader : public virtual Serialization::IDeSerialize
{
public:
    // Neither is owned; both outlive the reader.
    CAllOrNothingReader(Serialization::ISerializable& state,
                        const Containers::IConstNamedAttributes& context);

    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    Serialization::ISerializable& m_state;
    const Containers::IConstNamedAttributes& m_context;
};
} // namespace Orvik::Audio::Plugin
