#pragma once

#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/serialization/IClipboard.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvik::Serialization::Testing
{
// A clipboard in memory: formats in the order they were stored. Each block is
// handed out in an allocation of exactly its size, so that reading past it is
// seen by the address sanitizer.
class CMemoryClipboard : public virtual System::IClipboard
{
public:
    using Bytes = std::vector<unsigned char>;

    bool Clear() override
    {
        m_formats.clear();
        ++m_sequence;
        return true;
    }

    bool SetData(const void* data, int length, const char* formatName) override
    {
        if (data == nullptr || length <= 0 || formatName == nullptr)
        {
            return false;
        }
        const auto* bytes = static_cast<const unsigned char*>(data);
        Put(formatName, Bytes(bytes, bytes + length));
        ++m_sequence;
        return true;
    }

    bool HasFormat(const char* formatName) override { return Find(formatName) != nullptr; }
    unsigned int GetSequenceNumber() override { return m_sequence; }

    Core::IConstBuffer* GetData(const char* formatName) override
    {
        const Bytes* data = Find(formatName);
        return data != nullptr ? new CBuffer(*data) : nullptr;
    }

    Containers::IConstValueIterator<const char*>* EnumFormats() override
    {
        if (!m_enumerable)
        {
            return nullptr;
        }
        return new Containers::TStdConstValueIterator<const char*, Formats, NameOf>(m_formats);
    }

    // Stores the bytes as they are (an empty block included), as a test puts
    // them there by hand; a format stored already keeps its place.
    void Put(const char* formatName, Bytes bytes)
    {
        const auto found = std::find_if(m_formats.begin(), m_formats.end(),
                                        [formatName](const auto& format) { return format.first == formatName; });
        if (found != m_formats.end())
        {
            found->second = std::move(bytes);
        }
        else
        {
            m_formats.emplace_back(formatName, std::move(bytes));
        }
    }

    void Put(const char* formatName, std::string_view text) { Put(formatName, Bytes(text.begin(), text.end())); }

    const Bytes* Find(const char* formatName) const
    {
        for (const auto& [name, data] : m_formats)
        {
            if (name == formatName)
            {
                return &data;
            }
        }
        return nullptr;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& format : m_formats)
        {
            names.push_back(format.first);
        }
        return names;
    }

    // Without it the clipboard cannot list its formats.
    bool m_enumerable = true;

private:
    using Formats = std::vector<std::pair<std::string, Bytes>>;

    struct NameOf
    {
        const char* operator()(const Formats::value_type& format) const { return format.first.c_str(); }
    };

    class CBuffer : public virtual Core::IConstBuffer
    {
    public:
        explicit CBuffer(const Bytes& data)
            : m_size(data.size()), m_data(data.empty() ? nullptr : new unsigned char[data.size()])
        {
            if (!data.empty())
            {
                std::memcpy(m_data.get(), data.data(), data.size());
            }
        }
        const void* GetData() const override { return m_data.get(); }
        std::size_t GetSize() const override { return m_size; }

    private:
        std::size_t m_size;
        std::unique_ptr<unsigned char[]> m_data;
    };

    Formats m_formats;
    unsigned int m_sequence = 0;
};
} // namespace Orvik::Serialization::Testing
