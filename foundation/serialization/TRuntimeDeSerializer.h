#pragma once

#include "foundation/core/TIArgCommand.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/TypedValue.h"

#include <cstring>
#include <memory>

namespace Orvik::Serialization
{
// Reads a typed value into the caller's pointer slot of interface I (an
// interface whose objects name their class with GetTypeId and read themselves
// with DeSerialize, and for which TTypeIdentity gives the interface GUID).
//
// "isNull" = true empties the slot. Otherwise the stored class is recreated
// through the class registry under I and filled from its content; an object
// already in the slot whose class matches is filled in place instead. An
// unknown class, or content that fails to read, leaves the slot null and the
// read false; a new object that failed to read is deleted. The object the slot
// held before is never deleted here: its owner keeps and deletes it.
//
// On a complete stream a missing "isNull" or "type" fails. On a partial one a
// missing "type" fills the object already in the slot, under its own class.
template <class I> class TRuntimeDeSerializer : public virtual IDeSerialize
{
public:
    // Told about every object the reader creates, before its content is read.
    using CreationHook = Core::TIArgCommand<I*>;

    explicit TRuntimeDeSerializer(I** target, CreationHook* creationHook = nullptr)
        : m_target(target), m_creationHook(creationHook)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        if (m_target == nullptr)
        {
            return false;
        }
        const bool partial = stream.GetFlag();
        bool isNull = false;
        const bool hasIsNull = stream.ReadBool(kTypedValueIsNull, isNull);
        if (hasIsNull && isNull)
        {
            *m_target = nullptr;
            return true;
        }
        if (!hasIsNull && !partial)
        {
            return false;
        }
        I* current = *m_target;
        char* typeText = nullptr;
        if (!stream.ReadString(kTypedValueType, typeText))
        {
            return partial && current != nullptr && ReadTypedContent(stream, current->GetTypeId(), *current);
        }
        const std::unique_ptr<char[]> type(typeText);
        if (current != nullptr && type != nullptr && SameText(current->GetTypeId(), type.get()))
        {
            return ReadTypedContent(stream, type.get(), *current);
        }
        I* created =
            static_cast<I*>(Runtime::CreateRegisteredObject(type.get(), Runtime::TTypeIdentity<I>::Id));
        *m_target = nullptr;
        if (created == nullptr)
        {
            return false;
        }
        if (m_creationHook != nullptr)
        {
            m_creationHook->Execute(created);
        }
        if (!ReadTypedContent(stream, type.get(), *created))
        {
            delete created;
            return false;
        }
        *m_target = created;
        return true;
    }

private:
    static bool SameText(const char* left, const char* right)
    {
        return left != nullptr && std::strcmp(left, right) == 0;
    }

    I** m_target;
    CreationHook* m_creationHook;
};
} // namespace Orvik::Serialization
