#pragma once

#include "foundation/core/OwnedPtr.h"
#include "foundation/core/RefCountItem.h"
#include "foundation/core/RefCountItemPtr.h"
#include "foundation/core/TIArgCommand.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerializable.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
// An entry of a model state holding a polymorphic value of interface T (a
// curve, a surface or a custom property value), stored as "name" and the
// typed record of the value under "value". The value and the initializer
// that prepares every value the reader creates sit in reference-counted
// holders: copies of an entry share them, nothing is cloned. An empty holder
// stands for null.
template <class T> class TSerializableNamedTypedPointer : public virtual Serialization::ISerializable
{
public:
    using Initializer = Core::TIArgCommand<T*>;

    T* GetValue() const { return m_value ? m_value->Get() : nullptr; }
    Initializer* GetValueInit() const { return m_init ? m_init->Get() : nullptr; }

    // Takes the object over; nothing when it is the one already held. The
    // previous holder is released (its object deleted with the last copy).
    void SetValue(T* object)
    {
        if (object != GetValue())
        {
            m_value = MakeHolder(object);
        }
    }

    // Takes the initializer over, as SetValue.
    void SetValueInit(Initializer* init)
    {
        if (init != GetValueInit())
        {
            m_init = MakeHolder(init);
        }
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const bool named = stream.WriteString("name", name.c_str());
        const Serialization::CTypeSerializer record(GetValue());
        return stream.WriteObject("value", record) && named;
    }

    // The value is read into a clone of the current object when the stored
    // class is the current one, so that the objects shared with copies of
    // the entry never change; another class is created through the class
    // registry and prepared by the initializer. After a failed read the value
    // is null, except on a partial stream, which keeps what the reader left.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        bool named = false;
        char* text = nullptr;
        if (stream.ReadString("name", text))
        {
            const std::unique_ptr<char[]> owned(text);
            name = owned != nullptr ? owned.get() : "";
            named = true;
        }
        std::unique_ptr<T> clone(GetValue() != nullptr ? GetValue()->Clone() : nullptr);
        T* slot = clone.get();
        Serialization::TRuntimeDeSerializer<T> reader(&slot, GetValueInit());
        const bool valued = stream.ReadObject("value", reader);
        const bool partial = stream.GetFlag();
        if (slot == clone.get())
        {
            clone.release();
        }
        if (valued || partial)
        {
            SetValue(slot);
        }
        else
        {
            delete slot;
            SetValue(nullptr);
        }
        return (named && valued) || partial;
    }

    std::string name;

private:
    template <class X> static Core::RefCountItemPtr<X*> MakeHolder(X* object)
    {
        Core::RefCountItemPtr<X*> holder;
        if (object != nullptr)
        {
            auto* item = new Core::RefCountItem<X*, Core::OwnedPtr<X>>(object);
            holder = item;
            item->Release();
        }
        return holder;
    }

    Core::RefCountItemPtr<T*> m_value;
    Core::RefCountItemPtr<Initializer*> m_init;
};
} // namespace Orvik::AppEngine
