/*
 * Passes the linked action on as a command the host doesn't own.
 */
#include "skin/ui/ISkinWidget.h"

#include "datamodel/objects/IConstAction.h"

namespace Orvik::AppEngine
{
void ISkinWidget::ConnectRightClickAction(DataModel::Objects::IConstAction* action)
{
    SetRightClickAction(action, false);
}
} // namespace Orvik::AppEngine
