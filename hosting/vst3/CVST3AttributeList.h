/*
 * Declares a host-side store in which a text key leads to one value of one of four types. It is
 * used through the IAttributeList interface, and setting a key again replaces both its value and
 * its type.
 */
#pragma once

#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/abi/IConnectionPoint.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Orvik::Audio::VST3Host
{
// The attribute list the host creates for plug-in messages: integers,
// doubles, UTF-16 texts and binary blocks under text keys.
class CVST3AttributeList : public TVST3Object<OrvikExt::VST3::IAttributeList>
{
public:
    OrvikExt::VST3::tresult setInt(OrvikExt::VST3::AttrID id, OrvikExt::VST3::int64 value) override;
    OrvikExt::VST3::tresult getInt(OrvikExt::VST3::AttrID id, OrvikExt::VST3::int64& value) override;
    OrvikExt::VST3::tresult setFloat(OrvikExt::VST3::AttrID id, double value) override;
    OrvikExt::VST3::tresult getFloat(OrvikExt::VST3::AttrID id, double& value) override;
    OrvikExt::VST3::tresult setString(OrvikExt::VST3::AttrID id,
                                      const OrvikExt::VST3::TChar* string) override;
    OrvikExt::VST3::tresult getString(OrvikExt::VST3::AttrID id, OrvikExt::VST3::TChar* string,
                                      OrvikExt::VST3::uint32 sizeInBytes) override;
    OrvikExt::VST3::tresult setBinary(OrvikExt::VST3::AttrID id, const void* data,
                                      OrvikExt::VST3::uint32 sizeInBytes) override;
    // The pointer handed out refers to the list's own storage, so it is valid only until the same
    // key is set again or the list is destroyed.
    OrvikExt::VST3::tresult getBinary(OrvikExt::VST3::AttrID id, const void*& data,
                                      OrvikExt::VST3::uint32& sizeInBytes) override;

private:
    using CValue = std::variant<OrvikExt::VST3::int64, double, std::u16string, std::vector<unsigned char>>;
    // Defined in the .cpp file, so it can be used only there.
    template <class T> const T* Find(OrvikExt::VST3::AttrID id) const;

    // Map nodes do not move, so setting other keys leaves a block returned by getBinary in place.
    std::map<std::string, CValue> m_values;
};
} // namespace Orvik::Audio::VST3Host
