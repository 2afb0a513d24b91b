/*
 * Puts a plug-in's custom name and a list of parameter indices on the clipboard and reads them
 * back with checks. The name travels as raw bytes, the indices through CObjectClipboard with
 * CParamsMapWriter and CParamsMapReader, which must agree on the item keys. Both read functions
 * first ask ClipEntrySize, which finds an entry by taking its format name apart, and give up on an
 * absent, empty or oversized one before interpreting its content.
 */
#include "hosting/actions/PluginSlotClipboard.h"

#include "foundation/core/IConstBuffer.h"
#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/serialization/IClipboard.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>
#include <string>

namespace Orvik::Audio::PluginHost
{
namespace
{
constexpr const char* kCountKey = "itemCount";
// IsEntryFormat takes a name apart as this prefix, the kind, kKindEnd and then the type, which
// runs to the end of the name.
constexpr const char* kFormatPrefix = "_TarnwellAudio_-[";
constexpr const char* kKindEnd = "]-";

std::string ItemKey(std::size_t position)
{
    return "item" + std::to_string(position);
}

class CParamsMapWriter : public virtual Serialization::ISerialize
{
public:
    // Only a reference is kept, so the vector has to outlive the writer.
    explicit CParamsMapWriter(const std::vector<int>& indices) : m_indices(indices) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const int count = static_cast<int>(m_indices.size());
        bool written = stream.WriteInt(kCountKey, count);
        for (std::size_t i = 0; i < m_indices.size(); ++i)
        {
            // The write stands left of the &&, so the remaining items are still written after one
            // has failed, while the result stays false.
            written = stream.WriteInt(ItemKey(i).c_str(), m_indices[i]) && written;
        }
        return written;
    }

private:
    const std::vector<int>& m_indices;
};

class CParamsMapReader : public virtual Serialization::IDeSerialize
{
public:
    CParamsMapReader(int paramCount, std::vector<int>& indices) : m_paramCount(paramCount), m_indices(indices)
    {
    }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        int count = 0;
        // The count comes from the clipboard and drives the loop, so it is bounded first. With 4
        // parameters a count of 5 is refused, while 0 is accepted and gives an empty list.
        if (!stream.ReadInt(kCountKey, count) || count < 0 || count > m_paramCount)
        {
            return false;
        }
        for (int i = 0; i < count; ++i)
        {
            int index = -1;
            // Skipped items leave no gap: with 4 parameters, the items 2, 9, 0 give the list 2, 0.
            // Order and duplicates are kept.
            if (stream.ReadInt(ItemKey(static_cast<std::size_t>(i)).c_str(), index) && index >= 0 &&
                index < m_paramCount)
            {
                m_indices.push_back(index);
            }
        }
        return true;
    }

private:
    int m_paramCount;
    std::vector<int>& m_indices;
};

// Whether a format name is a framework entry of the kind and type (null: any).
bool IsEntryFormat(const char* name, const char* kind, const char* type)
{
    const std::size_t prefixLength = std::strlen(kFormatPrefix);
    if (name == nullptr || std::strncmp(name, kFormatPrefix, prefixLength) != 0)
    {
        return false;
    }
    const char* kindStart = name + prefixLength;
    // The first end mark closes the kind, so a kind that contained the mark itself would not
    // match.
    const char* kindEnd = std::strstr(kindStart, kKindEnd);
    if (kindEnd == nullptr)
    {
        return false;
    }
    const auto kindLength = static_cast<std::size_t>(kindEnd - kindStart);
    // The lengths are compared as well, because strncmp over kindLength alone would let a
    // requested kind ABC match an entry of kind AB.
    if (kind != nullptr &&
        (std::strlen(kind) != kindLength || std::strncmp(kindStart, kind, kindLength) != 0))
    {
        return false;
    }
    return type == nullptr || std::strcmp(kindEnd + std::strlen(kKindEnd), type) == 0;
}
} // namespace

std::size_t ClipEntrySize(System::IClipboard& clipboard, const char* kind, const char* type)
{
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(clipboard.EnumFormats());
    if (formats == nullptr)
    {
        return 0;
    }
    for (formats->Reset(); !formats->IsDone(); formats->Next())
    {
        if (IsEntryFormat(formats->GetValue(), kind, type))
        {
            // The first match decides: if it yields no data the result is 0, and later formats are
            // not tried.
            const std::unique_ptr<Core::IConstBuffer> data(clipboard.GetData(formats->GetValue()));
            return data != nullptr ? data->GetSize() : 0;
        }
    }
    return 0;
}

bool CopyPluginNameToClipboard(System::IClipboard& clipboard, const char* name)
{
    Core::CCharString format;
    Serialization::MakeFormatName(kPluginNameType, kPluginNameKind, format);
    // The extra byte is the terminating zero, so "Lead" is stored as 5 bytes. The name must not be
    // null, as its length is taken here.
    return clipboard.SetData(name, static_cast<int>(std::strlen(name) + 1), format.GetCString());
}

std::string ReadPluginNameFromClipboard(System::IClipboard& clipboard)
{
    Core::CCharString format;
    Serialization::MakeFormatName(kPluginNameType, kPluginNameKind, format);
    const std::size_t size = ClipEntrySize(clipboard, kPluginNameKind, kPluginNameType);
    if (size == 0 || size > kMaxPluginClipSize)
    {
        return std::string();
    }
    // This is a second fetch, apart from the one that measured the size, so its result is checked
    // for null again.
    const std::unique_ptr<Core::IConstBuffer> data(clipboard.GetData(format.GetCString()));
    if (data == nullptr || data->GetData() == nullptr)
    {
        return std::string();
    }
    // Up to the first zero, never past the block.
    const auto* text = static_cast<const char*>(data->GetData());
    return std::string(text, ::strnlen(text, data->GetSize()));
}

bool CopyParamsMapToClipboard(System::IClipboard& clipboard, const std::vector<int>& indices)
{
    Serialization::CObjectClipboard objects(clipboard);
    return objects.Copy(CParamsMapWriter(indices), kPluginParamsMapType, nullptr);
}

bool ReadParamsMapFromClipboard(System::IClipboard& clipboard, int paramCount, std::vector<int>& indices)
{
    // The reader only appends, so indices from an earlier call have to go first.
    indices.clear();
    // The map is copied with a null kind, so the search names the type alone and takes an entry of
    // any kind.
    const std::size_t size = ClipEntrySize(clipboard, nullptr, kPluginParamsMapType);
    if (size == 0 || size > kMaxPluginClipSize)
    {
        return false;
    }
    Serialization::CObjectClipboard objects(clipboard);
    CParamsMapReader reader(paramCount, indices);
    if (!objects.Paste(reader, kPluginParamsMapType, nullptr))
    {
        // Keeps the list empty on failure, whatever the reader had appended before Paste gave up.
        indices.clear();
        return false;
    }
    return true;
}
} // namespace Orvik::Audio::PluginHost
