/*
 * Lets many proxies share one function through a reference-counted holder. Cloning only adds a
 * reference, and evaluation goes straight to the shared function. Reading builds a separate
 * function first and then swaps in a new holder, so a failed read changes nothing and the other
 * proxies keep what they had.
 */
#include "dsp/CFunctionMTRefCountProxy.h"

#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "foundation/serialization/TypedValue.h"

#include <cstring>
#include <memory>

namespace Orvik::Math
{
namespace
{
constexpr const char* kValueKey = "value";

// Reads whether a typed value holds a non-null function of the given class.
class CSameClassTester : public virtual Serialization::IDeSerialize
{
public:
    // Keeps the pointer only, so the id text must outlive the tester.
    explicit CSameClassTester(const char* classId) : m_classId(classId) {}

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        bool isNull = false;
        char* text = nullptr;
        const bool hasType = stream.ReadString(Serialization::kTypedValueType, text);
        // The text read from the stream is owned here and freed with delete[] on return.
        const std::unique_ptr<char[]> type(text);
        m_same = !(stream.ReadBool(Serialization::kTypedValueIsNull, isNull) && isNull) && hasType &&
                 type != nullptr && std::strcmp(type.get(), m_classId) == 0;
        // Succeeds for another class too, because the answer is kept in m_same.
        return true;
    }

    bool IsSameClass() const { return m_same; }

private:
    const char* m_classId;
    bool m_same = false;
};
} // namespace

CFunctionMTRefCountProxy::CFunctionMTRefCountProxy(IFunction* function)
    : m_holder(function != nullptr
                   ? new Core::MTRefCountItem<const IFunction&, Core::OwnedPtr<IFunction>>(function)
                   : nullptr)
{
}

CFunctionMTRefCountProxy::~CFunctionMTRefCountProxy()
{
    Replace(nullptr);
}

// Gives up this proxy's reference to the old holder and takes over the caller's reference to the
// new one without adding another.
void CFunctionMTRefCountProxy::Replace(Holder* holder)
{
    if (m_holder != nullptr)
    {
        m_holder->Release();
    }
    m_holder = holder;
}

const IFunction* CFunctionMTRefCountProxy::GetFunction() const
{
    return m_holder != nullptr ? &m_holder->Get() : nullptr;
}

double CFunctionMTRefCountProxy::Evaluate(double x) const
{
    return m_holder != nullptr ? m_holder->Get().Evaluate(x) : 0.0;
}

IFunction* CFunctionMTRefCountProxy::Clone() const
{
    auto* clone = new CFunctionMTRefCountProxy();
    if (m_holder != nullptr)
    {
        // The clone needs a reference of its own, since its destructor releases one.
        m_holder->AddRef();
        clone->m_holder = m_holder;
    }
    return clone;
}

const char* CFunctionMTRefCountProxy::GetTypeId() const
{
    return Runtime::TTypeIdentity<CFunctionMTRefCountProxy>::Id;
}

bool CFunctionMTRefCountProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteObject(kValueKey, Serialization::CTypeSerializer(GetFunction()));
}

bool CFunctionMTRefCountProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const IFunction* held = GetFunction();
    IFunction* target = nullptr;
    if (held != nullptr)
    {
        CSameClassTester tester(held->GetTypeId());
        if (stream.ReadObject(kValueKey, tester) && tester.IsSameClass())
        {
            // Reading into the held function itself would change it under the other proxies
            // sharing it.
            target = held->Clone();
        }
    }
    // The reader may put another function or null into slot, so target remembers the clone for the
    // comparison below.
    IFunction* slot = target;
    Serialization::TRuntimeDeSerializer<IFunction> reader(&slot);
    const bool read = stream.ReadObject(kValueKey, reader);
    // The reader never deletes what it takes out of the slot.
    if (target != nullptr && target != slot)
    {
        delete target;
    }
    if (!read)
    {
        // Frees what the slot still holds. A clone that left the slot was deleted above, so
        // nothing is deleted twice.
        delete slot;
        return stream.GetFlag();
    }
    Replace(slot != nullptr ? new Core::MTRefCountItem<const IFunction&, Core::OwnedPtr<IFunction>>(slot)
                            : nullptr);
    return true;
}
} // namespace Orvik::Math
