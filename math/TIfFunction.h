#pragma once

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"

// The common part of the conditionals: a condition and two operands of one
// kind T (IConstant, IFunction or IBinaryFunction), stored as the typed values
// "func1" (condition), "func2" (then) and "func3" (else). The concrete classes
// evaluate, clone, name their class and give the default operand of their kind.
template <class T> class TIfFunction : public virtual T
{
public:
    // Takes the three operands as given; owned 1 makes the object delete them.
    TIfFunction(T* condition, T* thenOperand, T* elseOperand, int owned)
        : m_condition(condition), m_then(thenOperand), m_else(elseOperand), m_owned(owned)
    {
    }

    // Owns clones of the source's operands.
    TIfFunction(const TIfFunction& other)
        : m_condition(CloneOf(other.m_condition)), m_then(CloneOf(other.m_then)),
          m_else(CloneOf(other.m_else)), m_owned(1)
    {
    }

    TIfFunction& operator=(const TIfFunction&) = delete;

    ~TIfFunction() override
    {
        if (m_owned == 1)
        {
            delete m_condition;
            delete m_then;
            delete m_else;
        }
    }

    // A new operand of the class's default, owned by the caller.
    virtual T* CreateDefaultOperand() const = 0;

    // Writes all three operands; true only when all three writes succeeded.
    bool Serialize(Orvik::Serialization::IWriteDataStream& stream) const override
    {
        bool result = stream.WriteObject("func1", Orvik::Serialization::CTypeSerializer(m_condition));
        result = stream.WriteObject("func2", Orvik::Serialization::CTypeSerializer(m_then)) && result;
        result = stream.WriteObject("func3", Orvik::Serialization::CTypeSerializer(m_else)) && result;
        return result;
    }

    // Reads the three operands. An operand that a complete stream lacks, or
    // whose class cannot be created, becomes the class default and the read
    // fails; a partial stream keeps what it does not find and succeeds.
    // Afterwards the object owns its three operands.
    bool DeSerialize(const Orvik::Serialization::IReadDataStream& stream) override
    {
        const bool partial = stream.GetFlag();
        if (m_owned != 1 && partial)
        {
            ReplaceByClones();
        }
        T** operands[] = {&m_condition, &m_then, &m_else};
        const char* const names[] = {"func1", "func2", "func3"};
        // The reads fill operands in place only when the object owns them.
        const bool owned = m_owned == 1;
        T* slots[] = {owned ? m_condition : nullptr, owned ? m_then : nullptr, owned ? m_else : nullptr};
        bool allRead = true;
        for (int i = 0; i < 3; ++i)
        {
            Orvik::Serialization::TRuntimeDeSerializer<T> reader(&slots[i]);
            if (!stream.ReadObject(names[i], reader))
            {
                allRead = false;
                if (!partial)
                {
                    slots[i] = CreateDefaultOperand();
                }
            }
        }
        for (int i = 0; i < 3; ++i)
        {
            T*& operand = *operands[i];
            if (slots[i] == nullptr)
            {
                // An operand the stream left as it was (marked absent) is kept;
                // one that was only referred to may be a shared instance, so
                // the object keeps its own clone of it.
                if (!owned)
                {
                    operand = CloneOf(operand);
                }
                continue;
            }
            if (owned && operand != slots[i])
            {
                delete operand;
            }
            operand = slots[i];
        }
        m_owned = 1;
        return allRead || partial;
    }

protected:
    // The operand that the condition's value selects: then when the value is
    // below or above zero, else for both zeros and NaN.
    const T& Choose(double condition) const
    {
        return (condition < 0.0 || condition > 0.0) ? *m_then : *m_else;
    }

    const T& Condition() const { return *m_condition; }

private:
    static T* CloneOf(const T* operand) { return operand != nullptr ? operand->Clone() : nullptr; }

    void ReplaceByClones()
    {
        m_condition = CloneOf(m_condition);
        m_then = CloneOf(m_then);
        m_else = CloneOf(m_else);
        m_owned = 1;
    }

    T* m_condition;
    T* m_then;
    T* m_else;
    int m_owned;
};
