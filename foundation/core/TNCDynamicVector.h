#pragma once

#include "foundation/core/CExpGrowthStrategy.h"

#include <algorithm>

namespace Orvik::Core
{
// Growable array whose storage is managed by the growth policy. Every element
// up to the capacity is a constructed object (default-constructed when the
// storage is allocated); only the first count of them belong to the vector.
// This base does not keep the elements when the storage is reallocated: it
// serves owners that overwrite them anyway. TDynamicVector keeps them.
//
// The elements are reached directly through GetData and GetCount; no accessor
// checks an index.
template <class T, class Growth> class TNCDynamicVector
{
public:
    TNCDynamicVector() = default;

    // n default-constructed elements; no storage when n is 0.
    explicit TNCDynamicVector(int n) : m_data(n != 0 ? new T[n] : nullptr), m_count(n), m_capacity(n) {}

    TNCDynamicVector(const TNCDynamicVector&) = delete;
    TNCDynamicVector& operator=(const TNCDynamicVector&) = delete;

    virtual ~TNCDynamicVector()
    {
        delete[] m_data;
        m_data = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

    // Sets the count to n and reallocates the storage when the growth rule
    // asks for it (a smaller storage only when allowShrink is true). This base
    // drops the elements on reallocation.
    virtual void SetSize(int n, bool allowShrink)
    {
        Resize(n, allowShrink, [](T*, const T*, int) {});
    }

    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }

    int GetStep() const requires requires(const Growth& growth) { growth.GetStep(); }
    {
        return m_growth.GetStep();
    }
    void SetStep(int step) requires requires(Growth& growth) { growth.SetStep(1); }
    {
        m_growth.SetStep(step);
    }

protected:
    // The growth rule shared by both vectors: count = n; when the policy gives
    // a different capacity (a smaller one only with allowShrink), new storage
    // of that many default-constructed elements replaces the old one (none
    // for 0; a negative size is refused by the allocation), and keep copies
    // min(new capacity, previous count) elements across.
    template <class Keep> void Resize(int n, bool allowShrink, Keep keep)
    {
        const int previousCount = m_count;
        m_count = n;
        const int newCapacity = m_growth.GetNewCapacity(n, m_capacity);
        if (newCapacity == m_capacity || (newCapacity < m_capacity && !allowShrink))
        {
            return;
        }
        T* newData = newCapacity != 0 ? new T[newCapacity] : nullptr;
        keep(newData, m_data, std::min(newCapacity, previousCount));
        delete[] m_data;
        m_data = newData;
        m_capacity = newCapacity;
    }

    T* m_data = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    [[no_unique_address]] Growth m_growth;
};

// The framework string's text operations live in the char instance with the
// exponential growth rule, declared in CCharString.h.
template <> class TNCDynamicVector<char, CExpGrowthStrategy>;
} // namespace Orvik::Core
