#include "skin/parser/skinmodel/CSkinModel.h"

#include "skin/parser/skinmodel/CModelState.h"

#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::AppEngine
{
namespace
{
constexpr const char* kStateKey = "state";
}

bool CSkinModel::StoreState(CModelState& state, const Containers::IConstNamedAttributes* context,
                            bool partial)
{
    return state.StoreObjects(m_persistentObjects, context, partial);
}

void CSkinModel::LoadState(const CModelState& state)
{
    const bool wasEnabled = m_enabled;
    SetEnabled(false);
    CModelState applied(state);
    applied.RestoreObjects(m_persistentObjects);
    if (wasEnabled)
    {
        SetEnabled(true);
    }
}

bool CSkinModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    CModelState state(m_initFactory);
    // Storing reads the persistent objects only; their views are not const.
    const_cast<CSkinModel*>(this)->StoreState(state, stream.GetContext(), false);
    return stream.WriteObject(kStateKey, state);
}

bool CSkinModel::DeSerialize(const Serialization::IReadDataStream& stream)
{
    CModelState state(m_initFactory);
    const bool partial = stream.GetFlag();
    if (partial)
    {
        StoreState(state, stream.GetContext(), true);
    }
    // The flag is the outer stream's; a nested object of a data object does
    // not carry it, so a partial stream is read as partial at every level.
    const bool read = partial ? Serialization::CPartialReadStream(stream).ReadObject(kStateKey, state)
                              : stream.ReadObject(kStateKey, state);
    if (!read && !partial)
    {
        return false;
    }
    LoadState(state);
    return read;
}
} // namespace Orvik::AppEngine
