#pragma once

#include "foundation/core/TMemoryCopier.h"
#include "foundation/core/TNCDynamicVector.h"

namespace Orvik::Core
{
// Growable array that keeps its elements when the storage is reallocated:
// min(new capacity, previous count) elements are carried over by the copy
// policy (TMemoryCopier for plain data, TEqualOperatorCopier for classes and
// pointers).
template <class T, class Growth, template <class> class Copier>
class TDynamicVector : public TNCDynamicVector<T, Growth>
{
    using Base = TNCDynamicVector<T, Growth>;

public:
    TDynamicVector() = default;

    // n elements copied from values; with null values the n default-constructed
    // elements are left for the owner to fill.
    TDynamicVector(int n, const T* values) : Base(n)
    {
        if (values != nullptr)
        {
            Copier<T>::Copy(this->m_data, values, n);
        }
    }

    // Storage for exactly other's count elements, copied by the copy policy.
    // The copy has its own growth settings (a step of 1 whatever other's was).
    TDynamicVector(const TDynamicVector& other) : Base(other.m_count)
    {
        SetSize(other.m_count, true);
        Copier<T>::Copy(this->m_data, other.m_data, other.m_count);
    }

    // The storage follows the growth rule with shrinking allowed; the old
    // elements are not kept since they are overwritten.
    TDynamicVector& operator=(const TDynamicVector& other)
    {
        if (this != &other)
        {
            Base::SetSize(other.m_count, true);
            Copier<T>::Copy(this->m_data, other.m_data, other.m_count);
        }
        return *this;
    }

    void SetSize(int n, bool allowShrink) override
    {
        this->Resize(n, allowShrink,
                     [](T* destination, const T* source, int count)
                     { Copier<T>::Copy(destination, source, count); });
    }
};

// The framework string's constructors live in the char instance, declared in
// CCharString.h.
template <> class TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;
} // namespace Orvik::Core
