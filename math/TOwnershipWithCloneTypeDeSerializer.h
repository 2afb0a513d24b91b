#pragma once

#include "foundation/core/TOwnershipWithClone.h"
#include "foundation/serialization/CTypeDeSerializerTester.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "foundation/serialization/TypedValue.h"

namespace Orvik::Serialization
{
// Reads a typed value into a holder of one function of kind I, for the members
// of the compositions and proxies. An owned function is the target (read in
// place when the stored class is its own). A borrowed function, typically a
// shared one, is never changed: when a partial stream holds values without a
// class, they are read into a private clone of it; otherwise the stored class
// is created anew. On success the holder owns what was read; a stored null
// member gives the holder its empty value (resetToEmpty), so that it never
// holds null. On failure the holder is unchanged and the result is the
// stream's partial flag.
template <class I> class TOwnershipWithCloneTypeDeSerializer : public virtual IDeSerialize
{
public:
    using Holder = Core::TOwnershipWithClone<const I>;
    using Reset = void (*)(Holder& holder);

    TOwnershipWithCloneTypeDeSerializer(Holder& holder, Reset resetToEmpty)
        : m_holder(holder), m_resetToEmpty(resetToEmpty)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        const bool partial = stream.GetFlag();
        const I* const held = m_holder.Get();
        I* target = nullptr;
        if (m_holder.IsOwned())
        {
            target = const_cast<I*>(held);
        }
        else if (held != nullptr && partial && HoldsBareValues(stream))
        {
            target = held->Clone();
        }
        I* const start = target;
        TRuntimeDeSerializer<I> reader(&target);
        if (reader.DeSerialize(stream))
        {
            if (target == nullptr)
            {
                m_resetToEmpty(m_holder);
            }
            else
            {
                m_holder.Set(target, true);
            }
            return true;
        }
        if (start != nullptr && start != held)
        {
            delete start;
        }
        return partial;
    }

    // Reads the member stored under the name. A member that is not read is
    // kept on a partial stream and reset to empty on a complete one. True
    // when it was read.
    static bool Read(const IReadDataStream& stream, const char* name, Holder& holder, Reset resetToEmpty)
    {
        TOwnershipWithCloneTypeDeSerializer reader(holder, resetToEmpty);
        if (stream.ReadObject(name, reader))
        {
            return true;
        }
        if (!stream.GetFlag())
        {
            resetToEmpty(holder);
        }
        return false;
    }

private:
    // Values of the held object without "type" and without "isNull" = true.
    static bool HoldsBareValues(const IReadDataStream& stream)
    {
        CTypeDeSerializerTester tester;
        tester.DeSerialize(stream);
        bool isNull = false;
        return !tester.HasType() && !(stream.ReadBool(kTypedValueIsNull, isNull) && isNull);
    }

    Holder& m_holder;
    Reset m_resetToEmpty;
};
} // namespace Orvik::Serialization
