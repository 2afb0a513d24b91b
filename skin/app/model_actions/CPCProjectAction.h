#pragma once

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "datamodel/CaptureIdentities.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::ModelActions
{
// "PCProject": places the current values of a list of parameters on the
// preset map of a preset analysis, writing the place to an x and a y
// parameter. A list with an identifier that names no parameter projects
// nothing.
class CPCProjectAction : public CBaseCustomAction
{
public:
    CPCProjectAction(std::string propertyId, std::string xParamId, std::string yParamId,
                     std::string paramIds);

    // True when the property and both parameters were found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    std::string m_propertyId;
    std::string m_xParamId;
    std::string m_yParamId;
    std::string m_paramIds;
    DataModel::IConstCaptureCustomProperty* m_property = nullptr;
    DataModel::ICaptureParam* m_x = nullptr;
    DataModel::ICaptureParam* m_y = nullptr;
    std::vector<DataModel::ICaptureParam*> m_params;
};

class CPCProjectActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CPCProjectActionFactory(); }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::AppEngine::ModelActions
