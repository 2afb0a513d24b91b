#pragma once

#include "hosting/vst3/CVST3AttributeList.h"
#include "hosting/vst3/TVST3Ptr.h"

#include <string>

namespace Orvik::Audio::VST3Host
{
// A message the host creates for a plug-in: an identifier text and its own
// attribute list.
class CVST3Message : public TVST3Object<OrvikExt::VST3::IMessage>
{
public:
    CVST3Message();

    OrvikExt::VST3::FIDString getMessageID() override { return m_hasID ? m_id.c_str() : nullptr; }
    void setMessageID(OrvikExt::VST3::FIDString id) override;
    OrvikExt::VST3::IAttributeList* getAttributes() override { return m_attributes.Get(); }

private:
    std::string m_id;
    bool m_hasID = false;
    TVST3Ptr<CVST3AttributeList> m_attributes;
};
} // namespace Orvik::Audio::VST3Host
