/*
 * Reads a stream into a state after writing that state to an in-memory XML snapshot, and on a
 * refused read goes back to the snapshot and, where the state offers it, to the object values kept
 * by reference.
 */
#include "plugin/CAllOrNothingReader.h"

#include "plugin/IObjectValuesKeeper.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/containers/IConstValueIterator.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/ISerializable.h"

#include <memory>

namespace Orvik::Audio::Plugin
{
CAllOrNothingReader::CAllOrNothingReader(Serialization::ISerializable& state,
                                         const Containers::IConstNamedAttributes& context)
    : m_state(state), m_context(context)
{
}

bool CAllOrNothingReader::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // A state that keeps its object values by reference leaves them out of
    // the snapshot: no audio is copied, and a rollback installs again only
    // those the read replaced.
    auto* keeper = dynamic_cast<IObjectValuesKeeper*>(&m_state);
    const std::unique_ptr<IKeptObjectValues> kept = keeper != nullptr ? keeper->KeepObjectValues() : nullptr;
    Containers::CNamedAttributes context;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_context.GetNames());
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        // The caller's context is const, so its attributes are copied into a local one that can
        // also take the mark set below.
        context.SetAttribute(names->GetValue(), m_context.GetValue(names->GetValue()));
    }
    if (kept != nullptr)
    {
        context.SetAttribute(IObjectValuesKeeper::kObjectValuesKeptAttribute, "1");
    }
    Serialization::CXmlDataObject snapshot("Preset", Serialization::kXmlAttributes);
    snapshot.SetContext(&context);
    const bool saved = m_state.Serialize(snapshot);
    if (m_state.DeSerialize(stream))
    {
        return true;
    }
    if (saved)
    {
        // The order matters: the snapshot was written without the kept object values, so they are
        // put back only after it has been read. A snapshot whose writing failed is not read at
        // all.
        m_state.DeSerialize(snapshot);
        if (kept != nullptr)
        {
            kept->Restore();
        }
    }
    return false;
}
} // namespace Orvik::Audio::Plugin
