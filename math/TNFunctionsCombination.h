#pragma once

#include "math/IBinaryFunction.h"
#include "math/SharedFunctions.h"

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"

namespace Orvik::Math
{
// Two operands of kind I (IConstant, IFunction or IBinaryFunction) joined by a
// combining function of two variables: value = combine(first, second), the
// first operand evaluated before the second. One flag says whether the
// combination owns all three members; a copy clones them and owns the clones.
// The members are never null.
template <class I> class TNFunctionsCombination : public virtual I
{
public:
    // Takes the three members (none null); owned passes them to the combination.
    TNFunctionsCombination(const I* func1, const I* func2, const IBinaryFunction* combineFunction, bool owned)
        : m_func1(func1), m_func2(func2), m_combineFunction(combineFunction), m_owned(owned)
    {
    }

    TNFunctionsCombination(const TNFunctionsCombination& other)
        : m_func1(other.m_func1->Clone()), m_func2(other.m_func2->Clone()),
          m_combineFunction(other.m_combineFunction->Clone()), m_owned(true)
    {
    }

    TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;

    ~TNFunctionsCombination() override
    {
        if (m_owned)
        {
            delete m_func1;
            delete m_func2;
            delete m_combineFunction;
        }
    }

    // A new operand of the class's default, owned by the caller: it replaces
    // an operand that a complete stream lacks.
    virtual I* CreateDefault() const = 0;

    // Writes "func1", "func2" and "combineFunction" as typed values; true only
    // when every write succeeded.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = stream.WriteObject("func1", Serialization::CTypeSerializer(m_func1));
        result = stream.WriteObject("func2", Serialization::CTypeSerializer(m_func2)) && result;
        result = stream.WriteObject("combineFunction", Serialization::CTypeSerializer(m_combineFunction)) &&
                 result;
        return result;
    }

    // Reads the three members. An owned member of the stored class is read in
    // place; another class replaces it. A member that is not read is kept on a
    // partial stream and replaced by its default (CreateDefault, a copy of the
    // average function for the combining one) on a complete stream. A stored
    // null member keeps the current one. Shared members are never changed:
    // afterwards the combination owns all three, as clones where needed. True
    // when all three were read, else the stream's partial flag.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        const bool partial = stream.GetFlag();
        if (!m_owned && partial)
        {
            ReplaceByClones();
        }
        I* first = m_owned ? const_cast<I*>(m_func1) : nullptr;
        I* second = m_owned ? const_cast<I*>(m_func2) : nullptr;
        IBinaryFunction* combine = m_owned ? const_cast<IBinaryFunction*>(m_combineFunction) : nullptr;
        bool all = Read(stream, "func1", first, partial, [this] { return CreateDefault(); });
        all = Read(stream, "func2", second, partial, [this] { return CreateDefault(); }) && all;
        all =
            Read(stream, "combineFunction", combine, partial, [] { return GetAverageFunction().Clone(); }) &&
            all;
        Commit(m_func1, first);
        Commit(m_func2, second);
        Commit(m_combineFunction, combine);
        m_owned = true;
        return all || partial;
    }

    const I& GetFirst() const { return *m_func1; }
    const I& GetSecond() const { return *m_func2; }
    const IBinaryFunction& GetCombineFunction() const { return *m_combineFunction; }
    bool IsOwned() const { return m_owned; }

private:
    void ReplaceByClones()
    {
        m_func1 = m_func1->Clone();
        m_func2 = m_func2->Clone();
        m_combineFunction = m_combineFunction->Clone();
        m_owned = true;
    }

    // Reads one member into target, which starts as the member when it is
    // owned and empty otherwise. False when the member was not read; target
    // then holds what the member becomes (null: the member stays).
    template <class J, class Default>
    static bool Read(const Serialization::IReadDataStream& stream, const char* name, J*& target, bool partial,
                     Default makeDefault)
    {
        J* const before = target;
        Serialization::TRuntimeDeSerializer<J> reader(&target);
        if (stream.ReadObject(name, reader))
        {
            return true;
        }
        target = partial ? before : makeDefault();
        return false;
    }

    // Makes target the member; an empty target keeps the member, cloned when
    // it was not owned so that the combination can own it.
    template <class J> void Commit(const J*& member, J* target)
    {
        if (target == nullptr)
        {
            if (!m_owned)
            {
                member = member->Clone();
            }
            return;
        }
        if (target != member)
        {
            if (m_owned)
            {
                delete member;
            }
            member = target;
        }
    }

    const I* m_func1;
    const I* m_func2;
    const IBinaryFunction* m_combineFunction;
    bool m_owned;
};
} // namespace Orvik::Math
