#pragma once

#include "math/IFunction.h"

namespace Orvik::Math::Testing
{
// A curve (value times x) that counts the live instances of its class, to see
// the clones an owner makes and deletes. Not registered: it stores nothing.
class CCountedFunction : public virtual IFunction
{
public:
    explicit CCountedFunction(double value) : m_value(value) { ++s_live; }
    CCountedFunction(const CCountedFunction& other) : m_value(other.m_value) { ++s_live; }
    ~CCountedFunction() override { --s_live; }

    double Evaluate(double x) const override { return m_value * x; }
    IFunction* Clone() const override { return new CCountedFunction(*this); }
    const char* GetTypeId() const override { return "{5E1D0C0A-0000-4000-8000-00000000C0DE}"; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

    static inline int s_live = 0;

private:
    double m_value;
};
} // namespace Orvik::Math::Testing
