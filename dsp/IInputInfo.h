#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::Audio::DSP
{
// One input channel of a configuration; its label is the object name.
class IInputInfo : public virtual DataModel::IConstObjectInfo
{
};
} // namespace Orvik::Audio::DSP
