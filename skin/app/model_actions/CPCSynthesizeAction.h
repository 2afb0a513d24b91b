#pragma once

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/TCommand.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::ModelActions
{
// "PCSynthesize": from a place (x, y) on the preset map of a preset analysis,
// blends the analysed presets into the list of parameters and reports the
// closest analysed preset. While the x or the y parameter is in a gesture,
// every run writes into one gesture of the synthesized parameters. An
// identifier of the list that names no parameter is passed over.
class CPCSynthesizeAction : public CBaseCustomAction
{
public:
    struct CAttributes
    {
        std::string propertyId;
        std::string xParamId;
        std::string yParamId;
        std::string paramIds;
        std::string closestItemParamId;
        bool ignoreLockedParams = false;
    };

    explicit CPCSynthesizeAction(CAttributes attributes);
    ~CPCSynthesizeAction() override;

    // True when the property and both parameters were found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    void OpenGesture();
    void CloseGesture();
    bool IsSkipped(const DataModel::ICaptureParam& param) const;
    void ReleaseCaptureEvents();

    CAttributes m_attributes;
    DataModel::IConstCaptureCustomProperty* m_property = nullptr;
    DataModel::IConstCaptureParam* m_x = nullptr;
    DataModel::IConstCaptureParam* m_y = nullptr;
    DataModel::ICaptureParam* m_closest = nullptr;
    std::vector<DataModel::ICaptureParam*> m_params;
    int m_gestureDepth = 0;
    Core::TCommand<CPCSynthesizeAction> m_open{this, &CPCSynthesizeAction::OpenGesture};
    Core::TCommand<CPCSynthesizeAction> m_close{this, &CPCSynthesizeAction::CloseGesture};
};

class CPCSynthesizeActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CPCSynthesizeActionFactory(); }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::AppEngine::ModelActions
