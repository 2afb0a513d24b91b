/*
 * Hands CTooltipBase an unowned pointer to a text that the first base holds.
 */
#include "gui/controls/CTooltip.h"

namespace Orvik::GUI::Widgets
{
CTooltip::CTooltip(int style)
    : Core::THolder<DataModel::CCaptureText, 0>(std::in_place, ""), CTooltipBase(&GetHeld(), style, false)
{
}
} // namespace Orvik::GUI::Widgets
