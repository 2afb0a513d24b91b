#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::DataModel::Controls
{
class IParamControl;
class IParamViewerConfig;
} // namespace Orvik::DataModel::Controls

namespace Orvik::AppEngine
{
class CSkinUIElementsHandler;

// How a parameter widget maps values onto positions, from the attributes
// after the prefix (which may be null): positions count, response curve,
// reverse, zoom, offset, the positions zoom, log scale and the parameter's
// own curve. Publishes "<id>.<prefix>positions_count", "zoom", "offset" and
// "reverse" where the skin refers to them; false when one failed.
bool ApplyParamViewerConfig(CSkinUIElementsHandler& handler, DataModel::Controls::IParamViewerConfig& config,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix);

// The display settings above, the fine ratio and the published
// "<id>.<prefix>value" of a parameter control; the skin's gesture bracket
// follows the control's gestures.
bool ApplyParamControlAttributes(CSkinUIElementsHandler& handler, DataModel::Controls::IParamControl& control,
                                 const Containers::IConstNamedAttributes& attributes, const char* prefix);
} // namespace Orvik::AppEngine
