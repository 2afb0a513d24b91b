/*
 * Keeps typed values under text keys and hands them back. The setters check their arguments and
 * overwrite whatever the key held; the getters go through Find, so a value comes back only through
 * the getter of the type it was stored with.
 */
#include "hosting/vst3/CVST3AttributeList.h"

#include <algorithm>
#include <cstring>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
// Texts and blocks larger than this are refused: the plug-in's data is
// outside data too.
constexpr std::size_t kMaxValueBytes = std::size_t(64) << 20;
} // namespace

// A missing key and a value of another type both give null: after setInt on a key, getFloat on it
// returns kResultFalse and leaves its output untouched.
template <class T> const T* CVST3AttributeList::Find(AttrID id) const
{
    // The map's key is a std::string, which must not be built from a null pointer.
    if (!id)
        return nullptr;
    auto found = m_values.find(id);
    return found == m_values.end() ? nullptr : std::get_if<T>(&found->second);
}

tresult CVST3AttributeList::setInt(AttrID id, int64 value)
{
    if (!id)
        return kInvalidArgument;
    m_values[id] = value;
    return kResultOk;
}

tresult CVST3AttributeList::getInt(AttrID id, int64& value)
{
    const int64* stored = Find<int64>(id);
    if (!stored)
        return kResultFalse;
    value = *stored;
    return kResultOk;
}

tresult CVST3AttributeList::setFloat(AttrID id, double value)
{
    if (!id)
        return kInvalidArgument;
    m_values[id] = value;
    return kResultOk;
}

tresult CVST3AttributeList::getFloat(AttrID id, double& value)
{
    const double* stored = Find<double>(id);
    if (!stored)
        return kResultFalse;
    value = *stored;
    return kResultOk;
}

tresult CVST3AttributeList::setString(AttrID id, const TChar* string)
{
    if (!id || !string)
        return kInvalidArgument;
    // A text longer than 33,554,432 units (64 MiB at two bytes each) is cut there, which also ends
    // the scan when no terminator comes.
    std::size_t length = 0;
    while (string[length] && length < kMaxValueBytes / 2)
        ++length;
    m_values[id] = std::u16string(string, length);
    return kResultOk;
}

tresult CVST3AttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes)
{
    const std::u16string* stored = Find<std::u16string>(id);
    if (!stored)
        return kResultFalse;
    // 10 bytes hold 5 units, so at most 4 are copied and one is left for the terminator. A text
    // that is cut still returns kResultOk.
    std::size_t units = sizeInBytes / sizeof(TChar);
    if (!string || units == 0)
        return kInvalidArgument;
    std::size_t count = std::min(stored->size(), units - 1);
    std::copy_n(stored->data(), count, string);
    string[count] = 0;
    return kResultOk;
}

tresult CVST3AttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    // Null data is accepted with size 0 and stores an empty block.
    if (!id || (sizeInBytes > 0 && !data) || sizeInBytes > kMaxValueBytes)
        return kInvalidArgument;
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_values[id] = std::vector<unsigned char>(bytes, bytes + sizeInBytes);
    return kResultOk;
}

tresult CVST3AttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    const std::vector<unsigned char>* stored = Find<std::vector<unsigned char>>(id);
    if (!stored)
        return kResultFalse;
    data = stored->data();
    // The cast loses nothing, as setBinary refuses blocks above 64 MiB.
    sizeInBytes = uint32(stored->size());
    return kResultOk;
}
} // namespace Orvik::Audio::VST3Host
