#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/serialization/IValueSerializable.h"
#include "datamodel/serialization/MetaDataFlags.h"

#include "foundation/serialization/CTypeDeSerializerTester.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IReadDataHolder.h"
#include "foundation/serialization/IWriteDataHolder.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"

#include <memory>

namespace Orvik::DataModel
{
// Writes the value of a curve, surface or custom-property capture (not owned)
// as a typed value: its class GUID and its own content.
template <class T, class IConstInfo>
class ModelTypedValueSerializer : public virtual Serialization::IValueSerialize
{
public:
    explicit ModelTypedValueSerializer(const TIConstCaptureObject<const T&, IConstInfo>* capture)
        : m_source(capture)
    {
    }

    bool Serialize(Serialization::IWriteDataHolder& holder) const override
    {
        const Serialization::CTypeSerializer writer(&m_source->GetValue());
        return holder.WriteObject(writer);
    }

private:
    const TIConstCaptureObject<const T&, IConstInfo>* m_source;
};

// Writes and reads the value of a writable curve, surface or custom-property
// capture (not owned). The stored class is recreated through the class
// registry; the capture keeps its own copy of what was read. A partial holder
// that stores only content (no class) changes a copy of the current value in
// place, and so does every read for a model object whose metadata says
// "is_reference". A missing value, or one of an unknown class, resets the
// capture to its default on a complete holder (false) and leaves it on a
// partial one (true); a stored null value does the same but reads as true.
template <class T, class IConstInfo>
class ModelTypedValueDeSerializer : public ModelTypedValueSerializer<T, IConstInfo>,
                                    public virtual Serialization::IValueSerializable
{
public:
    explicit ModelTypedValueDeSerializer(TICaptureObject<const T&, IConstInfo>* capture)
        : ModelTypedValueSerializer<T, IConstInfo>(capture), m_target(capture)
    {
    }

    bool DeSerialize(const Serialization::IReadDataHolder& holder) override
    {
        const bool partial = holder.GetFlag();
        Serialization::CTypeDeSerializerTester tester;
        holder.ReadObject(tester);
        std::unique_ptr<T> start;
        const bool contentOnly = partial && tester.WasTested() && !tester.HasType();
        if (contentOnly || IsReference(&m_target->GetInfo()))
        {
            start.reset(m_target->GetValue().Clone());
        }
        T* slot = start.get();
        Serialization::TRuntimeDeSerializer<T> reader(&slot);
        const bool read = holder.ReadObject(reader);
        const std::unique_ptr<T> created(slot != start.get() ? slot : nullptr);
        if (read && slot != nullptr)
        {
            OnValueRead(*slot);
            m_target->SetValue(*slot);
            return true;
        }
        if (!partial)
        {
            m_target->SetValue(m_target->GetInfo().GetDefaultValue());
        }
        return read || partial;
    }

protected:
    // Sees each value read, just before the capture copies it.
    virtual void OnValueRead(T&) {}

private:
    TICaptureObject<const T&, IConstInfo>* m_target;
};
} // namespace Orvik::DataModel
