#pragma once

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/CTypeDeSerializerTester.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

#include <cstring>

namespace Orvik::DataModel::Objects
{
// A custom-property value that holds a function (T is Math::IFunction or
// Math::IBinaryFunction). Copies share the function through a holder whose
// count is atomic, so copies may be kept and released on any thread; the
// wrapper never changes a function it shares: reading installs a new holder.
template <class T> class GenericPropertyValueWrapper : public virtual IDynamicPropertyValue
{
public:
    // Empty; the registry's factory makes these.
    GenericPropertyValueWrapper() = default;
    // Holds a clone of the function; null gives an empty wrapper.
    explicit GenericPropertyValueWrapper(const T* function)
        : m_holder(function != nullptr ? new Holder(function->Clone()) : nullptr)
    {
    }
    GenericPropertyValueWrapper(const GenericPropertyValueWrapper& other)
        : Runtime::IDynamicObject(), Serialization::ISerialize(), Serialization::IDeSerialize(),
          Serialization::ISerializable(), Serialization::ITypeSerializable(), IDynamicPropertyValue(),
          m_holder(other.m_holder)
    {
        if (m_holder != nullptr)
        {
            m_holder->AddRef();
        }
    }
    GenericPropertyValueWrapper& operator=(const GenericPropertyValueWrapper&) = delete;
    ~GenericPropertyValueWrapper() override { Replace(nullptr); }

    // The held function, null when empty.
    const T* GetFunction() const { return m_holder != nullptr ? &m_holder->Get() : nullptr; }

    // Itself for its class GUID, the function for T's interface GUID.
    const void* GetInterface(const char* typeId) const override
    {
        if (Is(typeId, ClassId()))
        {
            return this;
        }
        return Is(typeId, Runtime::TTypeIdentity<T>::Id) ? GetFunction() : nullptr;
    }

    void* GetInterface(const char* typeId) override
    {
        return const_cast<void*>(static_cast<const GenericPropertyValueWrapper*>(this)->GetInterface(typeId));
    }

    const char* GetTypeId() const override { return ClassId(); }

    IDynamicPropertyValue* Clone() const override { return new GenericPropertyValueWrapper(*this); }

    // Equal only to a wrapper of the same class sharing the same holder.
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        const auto* wrapper = static_cast<const GenericPropertyValueWrapper*>(other.GetInterface(ClassId()));
        return wrapper != nullptr && wrapper->m_holder == m_holder;
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteObject(kObjectKey, Serialization::CTypeSerializer(GetFunction()));
    }

    // Reads "object": a stored class replaces the function; on a partial
    // stream, content without a class updates a clone of the held function.
    // A partial stream without "object" keeps the function.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::CTypeDeSerializerTester tester;
        const bool found = stream.ReadObject(kObjectKey, tester);
        const bool partial = stream.GetFlag();
        if (!found && partial)
        {
            return true;
        }
        T* target = nullptr;
        if (found && partial && !tester.HasType() && m_holder != nullptr)
        {
            target = m_holder->Get().Clone();
        }
        T* slot = target;
        Serialization::TRuntimeDeSerializer<T> reader(&slot);
        const bool read = stream.ReadObject(kObjectKey, reader);
        // The reader never deletes what it takes out of the slot.
        if (target != nullptr && target != slot)
        {
            delete target;
        }
        if (!read && !partial)
        {
            delete slot;
            slot = nullptr;
        }
        Replace(slot != nullptr ? new Holder(slot) : nullptr);
        return read;
    }

private:
    using Holder = Core::MTRefCountItem<T&, Core::OwnedPtr<T>>;
    static constexpr const char* kObjectKey = "object";

    static const char* ClassId() { return Runtime::TTypeIdentity<GenericPropertyValueWrapper>::Id; }
    static bool Is(const char* typeId, const char* id)
    {
        return typeId != nullptr && std::strcmp(typeId, id) == 0;
    }

    void Replace(Holder* holder)
    {
        if (m_holder != nullptr)
        {
            m_holder->Release();
        }
        m_holder = holder;
    }

    Holder* m_holder = nullptr;
};
} // namespace Orvik::DataModel::Objects

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::Objects::GenericPropertyValueWrapper<Math::IFunction>>
{
    static constexpr const char* Id = "{60E838D9-DCCA-411A-ACB4-8467D45379C0}";
};

template <> struct TTypeIdentity<DataModel::Objects::GenericPropertyValueWrapper<Math::IBinaryFunction>>
{
    static constexpr const char* Id = "{07CCE9DC-E06A-43B9-B552-9D297CC5ED98}";
};
} // namespace Orvik::Runtime
