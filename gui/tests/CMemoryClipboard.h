/*
 * Keeps clipboard blocks in a map from format name to bytes, so that tests can store, inspect and
 * damage them without the system clipboard. SetData and Clear behave as a program's own calls and
 * advance the sequence number. Put and Bytes are the test's direct access to the stored blocks and
 * leave the number as it is.
 */
#pragma once

#include "foundation/serialization/IClipboard.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Orvik::GUI::Testing
{
// A clipboard in memory. Each block is handed out in an allocation of exactly
// its size, so that reading past it is seen by the address sanitizer.
class CMemoryClipboard : public System::IClipboard
{
public:
    bool Clear() override
    {
        m_formats.clear();
        ++m_sequence;
        return true;
    }
    bool SetData(const void* data, int length, const char* formatName) override
    {
        // A refused call changes neither the blocks nor the sequence number.
        if (data == nullptr || length <= 0 || formatName == nullptr)
        {
            return false;
        }
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_formats[formatName].assign(bytes, bytes + length);
        ++m_sequence;
        return true;
    }
    bool HasFormat(const char* formatName) override { return m_formats.count(formatName) != 0; }
    unsigned int GetSequenceNumber() override { return m_sequence; }
    Core::IConstBuffer* GetData(const char* formatName) override
    {
        const auto found = m_formats.find(formatName);
        // A missing format gives null, while an empty block gives a buffer of size 0. The caller
        // owns the new buffer, which is a copy and stays valid after Clear.
        return found != m_formats.end() ? new CBuffer(found->second) : nullptr;
    }
    Containers::IConstValueIterator<const char*>* EnumFormats() override { return nullptr; }
    // Stores the bytes as they are, an empty block included.
    void Put(const char* formatName, std::vector<unsigned char> bytes)
    {
        m_formats[formatName] = std::move(bytes);
    }
    // A format that was not stored is added with an empty block by the lookup, so HasFormat is
    // true for it afterwards.
    const std::vector<unsigned char>& Bytes(const char* formatName) { return m_formats[formatName]; }

private:
    class CBuffer : public Core::IConstBuffer
    {
    public:
        explicit CBuffer(const std::vector<unsigned char>& bytes)
            : m_size(bytes.size()), m_data(m_size > 0 ? new unsigned char[m_size] : nullptr)
        {
            if (m_size > 0)
            {
                std::memcpy(m_data, bytes.data(), m_size);
            }
        }
        ~CBuffer() override { delete[] m_data; }
        const void* GetData() const override { return m_data; }
        std::size_t GetSize() const override { return m_size; }

    private:
        // Declared before the pointer because the pointer's initialiser reads it.
        std::size_t m_size;
        unsigned char* m_data;
    };

    std::map<std::string, std::vector<unsigned char>> m_formats;
    unsigned int m_sequence = 0;
};
} // namespace Orvik::GUI::Testing
