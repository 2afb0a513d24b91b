#pragma once

#include "skin/ui/CWidgetKeyEventsWrapper.h"
#include "skin/ui/CWidgetMouseButtonsState.h"
#include "skin/ui/CWidgetMouseDoubleClickEventWrapper.h"
#include "skin/ui/CWidgetMousePositionWrapper.h"
#include "skin/ui/CWidgetMouseWheelEventsWrapper.h"
