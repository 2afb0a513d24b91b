/*
 * Fills the tag table by passing it to the registration function of each element family in turn.
 * Nothing is returned or checked here, and the table is the only thing the calls share. A family
 * that is not called from here gets no handlers through this function.
 */
#include "skin/ui/UIElementRegistrations.h"

#include "skin/ui/CSkinUIFactoryButtons.h"
#include "skin/ui/CSkinUIFactoryCanvas.h"
#include "skin/ui/CSkinUIFactoryControls.h"
#include "skin/ui/CSkinUIFactoryGraphs.h"
#include "skin/ui/CSkinUIFactoryKnobs.h"
#include "skin/ui/CSkinUIFactoryMenus.h"
#include "skin/ui/CSkinUIFactoryMeters.h"
#include "skin/ui/CSkinUIFactoryPads.h"
#include "skin/ui/CSkinUIFactoryTexts.h"
#include "skin/ui/CollectionElements.h"
#include "skin/ui/FontElements.h"
#include "skin/ui/ImageElements.h"
#include "skin/ui/LayoutElements.h"
#include "skin/ui/SubSkinElements.h"

namespace Orvik::AppEngine
{
void RegisterUIElements(CSkinUITagTable& table)
{
    RegisterFontElements(table);
    RegisterLayoutElements(table);
    RegisterImageElements(table);
    // Gives SKML_WINDOW and SKML_WIDGET a pre-parse step besides their parse handlers, so that
    // names used inside a nested skin are known before the parse pass.
    RegisterSubSkinElements(table);
    RegisterKnobElements(table);
    RegisterMeterElements(table);
    RegisterTextElements(table);
    RegisterPadElements(table);
    RegisterButtonElements(table);
    RegisterControlElements(table);
    RegisterCanvasElements(table);
    RegisterGraphElements(table);
    RegisterCollectionElements(table);
    RegisterMenuElements(table);
}
} // namespace Orvik::AppEngine
