/*
 * Copies controller settings pairwise from one list to another, skipping a pair when either entry
 * is null or both are the same object.
 */
#include "plugin/CopyCCSettings.h"

#include <algorithm>

namespace Orvik::Audio::Plugin
{
void CopyCCSettings(Containers::IVector<IMIDICCSetting>& destination,
                    const Containers::IConstVector<IMIDICCSetting>& source)
{
    // With 5 destinations and 3 sources, the first 3 are written and the other 2 keep their
    // values.
    const int count = std::min(destination.GetCount(), source.GetCount());
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting* to = destination.GetAt(i);
        const IMIDICCSetting* from = source.GetAt(i);
        if (to != nullptr && from != nullptr && to != from)
        {
            CopyCCSetting(*to, *from);
        }
    }
}

void CopyCCSetting(IMIDICCSetting& to, const IMIDICCSetting& from)
{
    to.SetType(from.GetType());
    to.SetChannel(from.GetChannel());
    to.SetMIDIEnabled(from.IsMIDIEnabled());
    to.SetAutomationEnabled(from.IsAutomationEnabled());
    to.SetNumber(from.GetNumber());
    to.SetCurve(from.GetCurve());
    to.SetMax(from.GetMax());
    to.SetMin(from.GetMin());
}
} // namespace Orvik::Audio::Plugin
