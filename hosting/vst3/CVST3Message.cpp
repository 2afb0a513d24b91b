/*
 * Keeps its own copy of the identifier next to a flag, so a null identifier reads back as null and
 * not as empty text.
 */
#include "hosting/vst3/CVST3Message.h"

namespace Orvik::Audio::VST3Host
{
CVST3Message::CVST3Message() : m_attributes(TVST3Ptr<CVST3AttributeList>::Adopt(new CVST3AttributeList)) {}

void CVST3Message::setMessageID(OrvikExt::VST3::FIDString id)
{
    m_hasID = id != nullptr;
    m_id = id ? id : "";
}
} // namespace Orvik::Audio::VST3Host
