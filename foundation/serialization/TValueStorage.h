#pragma once

#include "foundation/serialization/DataTypeCode.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace Orvik::Serialization
{
// The typed value shared by the data buffers: a type code, a length and either
// an owned byte block (array new) or an owned child data object of type
// TChild. Reads never change it; a read of another kind fails and leaves its
// outputs untouched. The owner calls Clear before it goes.
//
// Numbers are compared by their stored bytes, so -0.0 differs from 0.0 and a
// not-a-number equals one with the same bits: what compares equal is exactly
// what reads back.
template <class TChild> class TValueStorage
{
public:
    // The length of an object value: any nonzero number marks one.
    static constexpr std::uint64_t kObjectMarker = 1;

    TValueStorage() = default;
    TValueStorage(const TValueStorage&) = delete;
    TValueStorage& operator=(const TValueStorage&) = delete;

    int GetType() const { return m_type; }
    std::uint64_t GetLength() const { return m_length; }
    const unsigned char* GetBlock() const { return m_block; }
    TChild* GetChild() const { return m_child; }
    bool HoldsObject() const { return m_type == kDataObject && m_child != nullptr && m_length != 0; }

    // Frees the value: type "None", length 0, no block.
    void Clear()
    {
        delete m_child;
        delete[] m_block;
        m_child = nullptr;
        m_block = nullptr;
        m_length = 0;
        m_type = kDataNone;
    }

    // Makes the child the value, without freeing anything held before.
    void Attach(TChild* child)
    {
        m_child = child;
        m_block = nullptr;
        m_length = kObjectMarker;
        m_type = kDataObject;
    }

    // Uninitialised bytes of the given count, type "None" (the buffers' sized constructor).
    void Allocate(std::uint64_t size)
    {
        Clear();
        if (size != 0)
        {
            m_block = new unsigned char[size];
            m_length = size;
        }
    }

    template <class T> bool ReadScalar(int type, T& value) const
    {
        if (m_type != type || m_length != sizeof(T) || m_block == nullptr)
        {
            return false;
        }
        std::memcpy(&value, m_block, sizeof(T));
        return true;
    }

    bool ReadBool(bool& value) const
    {
        if (m_type != kDataBool || m_length != 1 || m_block == nullptr)
        {
            return false;
        }
        value = m_block[0] != 0;
        return true;
    }

    bool ReadString(char*& text) const
    {
        if (m_type != kDataString)
        {
            return false;
        }
        text = nullptr;
        if (m_length != 0 && m_block != nullptr)
        {
            text = new char[m_length];
            std::memcpy(text, m_block, m_length);
        }
        return true;
    }

    bool ReadData(unsigned char*& data, std::int64_t& size) const
    {
        if (m_type != kDataBytes)
        {
            return false;
        }
        data = nullptr;
        size = 0;
        if (m_length != 0 && m_block != nullptr)
        {
            data = new unsigned char[m_length];
            std::memcpy(data, m_block, m_length);
            size = static_cast<std::int64_t>(m_length);
        }
        return true;
    }

    // A count that does not fit 32 bits fails rather than come back truncated.
    bool ReadData(unsigned char*& data, int& size) const
    {
        size = 0;
        if (m_type != kDataBytes || m_length > INT_MAX)
        {
            return false;
        }
        std::int64_t wide = 0;
        ReadData(data, wide);
        size = static_cast<int>(wide);
        return true;
    }

    bool ReadDataInto(void* buffer, std::int64_t& size) const
    {
        if (m_type != kDataBytes)
        {
            return false;
        }
        const auto length = static_cast<std::int64_t>(m_length);
        if (buffer == nullptr || length == 0)
        {
            size = length;
            return true;
        }
        if (size < length)
        {
            size = length;
            return false;
        }
        std::memcpy(buffer, m_block, m_length);
        size = length;
        return true;
    }

    template <class T> void WriteScalar(int type, const T& value)
    {
        if (m_type != type || m_length != sizeof(T) || m_block == nullptr)
        {
            Clear();
            m_block = new unsigned char[sizeof(T)];
            m_length = sizeof(T);
            m_type = type;
        }
        std::memcpy(m_block, &value, sizeof(T));
    }

    void WriteBool(bool value)
    {
        const unsigned char byte = value ? 1 : 0;
        WriteScalar(kDataBool, byte);
    }

    // A null text is kept as a null string: no block, length 0.
    void WriteString(const char* text)
    {
        Clear();
        if (text != nullptr)
        {
            const std::size_t length = std::strlen(text) + 1;
            m_block = new unsigned char[length];
            std::memcpy(m_block, text, length);
            m_length = length;
        }
        m_type = kDataString;
    }

    // False, with the value unchanged, for a negative count or a null block of
    // a positive count.
    bool WriteData(const void* data, std::int64_t size)
    {
        if (size < 0 || (data == nullptr && size > 0))
        {
            return false;
        }
        const auto length = static_cast<std::uint64_t>(size);
        if (m_type != kDataBytes || m_length != length)
        {
            Clear();
            if (length != 0)
            {
                m_block = new unsigned char[length];
            }
            m_length = length;
            m_type = kDataBytes;
        }
        if (length != 0)
        {
            std::memcpy(m_block, data, length);
        }
        return true;
    }

    // Takes over a block of the given count made with array new.
    void AdoptData(unsigned char* data, std::int64_t size)
    {
        Clear();
        m_block = data;
        m_length = data != nullptr && size > 0 ? static_cast<std::uint64_t>(size) : 0;
        m_type = kDataBytes;
    }

    template <class T> bool IsEqualScalar(int type, const T& value) const
    {
        return m_type == type && m_length == sizeof(T) && m_block != nullptr &&
               std::memcmp(m_block, &value, sizeof(T)) == 0;
    }

    bool IsEqualBool(bool value) const
    {
        const unsigned char byte = value ? 1 : 0;
        return IsEqualScalar(kDataBool, byte);
    }

    bool IsEqualString(const char* text) const
    {
        if (m_type != kDataString)
        {
            return false;
        }
        if (text == nullptr || m_block == nullptr)
        {
            return text == nullptr && m_block == nullptr;
        }
        return m_length != 0 && std::strlen(text) + 1 == m_length &&
               std::memcmp(m_block, text, m_length) == 0;
    }

    // Empty values are equal whatever their pointers.
    bool IsEqualData(const void* data, std::int64_t size) const
    {
        if (m_type != kDataBytes || size < 0 || static_cast<std::uint64_t>(size) != m_length)
        {
            return false;
        }
        return m_length == 0 ||
               (data != nullptr && m_block != nullptr && std::memcmp(m_block, data, m_length) == 0);
    }

    // Same type, same length and the same bytes (or both without a block);
    // object values are equal only when they hold the same child.
    bool IsEqualStorage(const TValueStorage& other) const
    {
        if (m_type != other.m_type || m_length != other.m_length || m_child != other.m_child)
        {
            return false;
        }
        if (m_block == nullptr || other.m_block == nullptr)
        {
            return m_block == nullptr && other.m_block == nullptr;
        }
        return std::memcmp(m_block, other.m_block, m_length) == 0;
    }

private:
    std::uint64_t m_length = 0;
    int m_type = kDataNone;
    unsigned char* m_block = nullptr;
    TChild* m_child = nullptr;
};
} // namespace Orvik::Serialization
