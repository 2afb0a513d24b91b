/*
 * Forwards the copy to CopyCCSettings, which takes the destination first, so the two arguments
 * change places here.
 */
#include "plugin/gui/presets/MIDICCSettingCollections.h"

#include "plugin/CopyCCSettings.h"

namespace Orvik::Audio::Plugin
{
void CopyMIDICCSettingValues(const Containers::IConstVector<IMIDICCSetting>& source,
                             Containers::IVector<IMIDICCSetting>& destination)
{
    CopyCCSettings(destination, source);
}
} // namespace Orvik::Audio::Plugin
