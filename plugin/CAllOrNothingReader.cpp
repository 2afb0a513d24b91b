#include "plugin/CAllOrNothingReader.h"

#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/ISerializable.h"

namespace Orvik::Audio::Plugin
{
CAllOrNothingReader::CAllOrNothingReader(Serialization::ISerializable& state,
                                         const Containers::IConstNamedAttributes& context)
    : m_state(state), m_context(context)
{
}

bool CAllOrNothingReader::DeSerialize(const Serialization::IReadDataStream& stream)
{
    Serialization::CXmlDataObject snapshot("Preset", Serialization::kXmlAttributes);
    snapshot.SetContext(&m_context);
    const bool saved = m_state.Serialize(snapshot);
    if (m_state.DeSerialize(stream))
    {
        return true;
    }
    if (saved)
    {
        m_state.DeSerialize(snapshot);
    }
    return false;
}
} // namespace Orvik::Audio::Plugin
