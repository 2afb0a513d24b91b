#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::Audio::DSP
{
// One output channel of a configuration; its label is the object name.
class IOutputInfo : public virtual DataModel::IConstObjectInfo
{
};
} // namespace Orvik::Audio::DSP
