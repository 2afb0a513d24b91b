#pragma once

#include "dsp/IInputInfo.h"

#include "datamodel/CObjectInfo.h"

namespace Orvik::Audio::DSP
{
// One input channel; a channel made by a count alone is named "In".
class CInputInfo : public DataModel::CObjectInfo, public virtual IInputInfo
{
public:
    explicit CInputInfo(const char* name = "In") : CObjectInfo(name) {}
    explicit CInputInfo(const DataModel::IConstObjectInfo& other) : CObjectInfo(other) {}
    CInputInfo(const CInputInfo& other) = default;
    CInputInfo& operator=(const CInputInfo& other) = default;
};
} // namespace Orvik::Audio::DSP
