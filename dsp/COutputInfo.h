#pragma once

#include "dsp/IOutputInfo.h"

#include "datamodel/CObjectInfo.h"

namespace Orvik::Audio::DSP
{
// One output channel; a channel made by a count alone is named "Out".
class COutputInfo : public DataModel::CObjectInfo, public virtual IOutputInfo
{
public:
    explicit COutputInfo(const char* name = "Out") : CObjectInfo(name) {}
    explicit COutputInfo(const DataModel::IConstObjectInfo& other) : CObjectInfo(other) {}
    COutputInfo(const COutputInfo& other) = default;
    COutputInfo& operator=(const COutputInfo& other) = default;
};
} // namespace Orvik::Audio::DSP
