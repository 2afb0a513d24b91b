#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

namespace Orvik::Core
{
// Source of an array's storage, for arrays whose memory must come from
// somewhere other than the global heap.
class IArrayAllocator
{
public:
    // Storage of size bytes aligned for any plain record.
    virtual void* Allocate(std::size_t size) = 0;
    // Gives back storage obtained from Allocate with the same size.
    virtual void Free(void* pointer, std::size_t size) = 0;
    // A new allocator of the same kind, owned by the caller.
    virtual IArrayAllocator* Clone() const = 0;
    virtual ~IArrayAllocator() = default;
};

// Simple array of plain records that adapters also read by pointer: every
// constructor records the address of its count and of its data pointer, so
// that an adapter reads the array without knowing its element type.
//
// Every element of the storage, up to the capacity, is a constructed object.
// With the counted flag set the live elements are the first count; with it
// clear, all capacity elements are live.
template <class T> class Array
{
public:
    Array() : m_countAddress(&m_count), m_dataAddress(&m_data) {}

    // capacity = count = source's count, the counted flag copied, the elements
    // copied one by one; the storage comes from a clone of prototype, or from
    // the heap without one.
    Array(const Array& source, const IArrayAllocator* prototype = nullptr)
        : m_capacity(source.m_count), m_count(source.m_count), m_counted(source.m_counted),
          m_allocator(prototype != nullptr ? prototype->Clone() : nullptr), m_countAddress(&m_count),
          m_dataAddress(&m_data)
    {
        m_data = Allocate(m_capacity);
        std::copy_n(source.GetData(), std::max(m_count, 0), GetData());
    }

    Array& operator=(const Array&) = delete;

    ~Array()
    {
        Release(GetData(), m_capacity);
        delete m_allocator;
    }

    // Replaces the storage by one of n elements (none when n < 1) when n
    // differs from the capacity; min(n, live elements) elements are copied,
    // the others are value-initialised, and the count is cut to n. Returns the
    // number of live elements before the call.
    int SetCapacity(int n)
    {
        const int live = GetLiveCount();
        if (n == m_capacity)
        {
            return live;
        }
        const int capacity = std::max(n, 0);
        T* data = Allocate(capacity);
        std::copy_n(GetData(), std::min(capacity, live), data);
        Release(GetData(), m_capacity);
        m_data = data;
        m_capacity = capacity;
        m_count = std::min(m_count, capacity);
        return live;
    }

    // count = n; elements that become live are zero-filled (value-initialised).
    // Growing beyond the capacity makes the storage exactly n elements.
    void SetCount(int n) { Resize(n, T()); }

    // As SetCount, but the elements that become live receive value.
    void Resize(int n, const T& value)
    {
        n = std::max(n, 0);
        const int live = GetLiveCount();
        if (n > m_capacity)
        {
            SetCapacity(n);
        }
        const int firstNew = m_counted ? m_count : live;
        std::fill(GetData() + std::min(firstNew, n), GetData() + n, value);
        m_count = n;
    }

    T* GetData() { return static_cast<T*>(m_data); }
    const T* GetData() const { return static_cast<const T*>(m_data); }
    T& operator[](int index) { return GetData()[index]; }
    const T& operator[](int index) const { return GetData()[index]; }
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    bool IsCounted() const { return m_counted; }
    void SetCounted(bool counted) { m_counted = counted; }

    // The addresses through which adapters read the array.
    const int* GetCountAddress() const { return m_countAddress; }
    void* const* GetDataAddress() const { return m_dataAddress; }

private:
    int GetLiveCount() const { return m_counted ? m_count : m_capacity; }

    // n value-initialised elements from the allocator or the heap; null for 0.
    T* Allocate(int n)
    {
        if (n <= 0)
        {
            return nullptr;
        }
        const std::size_t size = static_cast<std::size_t>(n) * sizeof(T);
        T* storage =
            static_cast<T*>(m_allocator != nullptr ? m_allocator->Allocate(size) : ::operator new(size));
        std::uninitialized_value_construct_n(storage, n);
        return storage;
    }

    void Release(T* data, int capacity)
    {
        if (data == nullptr)
        {
            return;
        }
        std::destroy_n(data, capacity);
        const std::size_t size = static_cast<std::size_t>(capacity) * sizeof(T);
        if (m_allocator != nullptr)
        {
            m_allocator->Free(data, size);
        }
        else
        {
            ::operator delete(data, size);
        }
    }

    int m_capacity = 0;
    int m_count = 0;
    bool m_counted = true;
    void* m_data = nullptr;
    IArrayAllocator* m_allocator = nullptr;
    int* m_countAddress;
    void** m_dataAddress;
};
} // namespace Orvik::Core
