#pragma once

#include "math/IFunction.h"

#include "foundation/core/IRefCountItem.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// A function shared by several owners on several threads: clones share one
// holder whose count is atomic, and the last release deletes the function.
// The held function is never changed: reading installs a new holder, so
// other proxies keep the function they share.
//
// Stored as the object "value", the held function as a typed value.
class CFunctionMTRefCountProxy : public virtual IFunction
{
public:
    // Takes the function (may be null).
    explicit CFunctionMTRefCountProxy(IFunction* function = nullptr);
    CFunctionMTRefCountProxy(const CFunctionMTRefCountProxy&) = delete;
    CFunctionMTRefCountProxy& operator=(const CFunctionMTRefCountProxy&) = delete;
    ~CFunctionMTRefCountProxy() override;

    // Null without a function.
    const IFunction* GetFunction() const;

    // The held function's value; 0 without a function.
    double Evaluate(double x) const override;
    // A proxy sharing the same function.
    IFunction* Clone() const override;
    const char* GetTypeId() const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A stored function of the held class is read into a copy of the held
    // one, another class is created anew; a stored null empties the proxy. A
    // failed read keeps the function: true on a partial stream, else false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    using Holder = Core::IRefCountItem<const IFunction&>;

    void Replace(Holder* holder);

    Holder* m_holder = nullptr;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::CFunctionMTRefCountProxy>
{
    static constexpr const char* Id = "{3E3CADA2-B8CD-4360-AF31-5DD582AC4DF4}";
};
} // namespace Orvik::Runtime
