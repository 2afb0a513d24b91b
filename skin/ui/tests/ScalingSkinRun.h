#pragma once

#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/CGUISubSkinLightWidget.h"
#include "skin/ui/tests/ScalingSkinShapes.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/containers/I2WaysIterator.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"
#include "windowing/headless/HeadlessBackend.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// The stages of a scaling run, in order.
constexpr std::array<const char*, 6> kScalingStages = {"load",    "repaint",    "50 moves",
                                                       "count 0", "count back", "unload"};

// The first sub-skin in the tree below the widget, depth first.
inline CGUISubSkinLightWidget* FirstSubSkin(GUI::ILightWidget& widget)
{
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(widget.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        if (auto* sub = dynamic_cast<CGUISubSkinLightWidget*>(children->GetValue()))
            return sub;
        if (CGUISubSkinLightWidget* inner = FirstSubSkin(*children->GetValue()))
            return inner;
    }
    return nullptr;
}

// The count parameters "c.count", "c1.count", ... of the skin, or of its
// first sub-skin.
inline std::vector<DataModel::ICaptureParam*> ScalingCounts(CGUISkinWidget& widget)
{
    IAppObjectsDictionary* dictionary = widget.GetSkinData().GetModel().GetObjectsDictionary();
    if (dictionary->GetParam("c.count", false) == nullptr)
    {
        CGUISubSkinLightWidget* sub = FirstSubSkin(*widget.GetLightWidget());
        if (sub == nullptr)
            return {};
        dictionary = sub->GetSkinData().GetModel().GetObjectsDictionary();
    }
    std::vector<DataModel::ICaptureParam*> counts;
    while (DataModel::ICaptureParam* count = dictionary->GetParam(
               (ScalingCollectionId(static_cast<int>(counts.size())) + ".count").c_str(), false))
        counts.push_back(count);
    return counts;
}

// Loads the skin into a new skin widget shown in the parent window, paints it
// once, moves the pointer 50 times over it, sets its collections' counts to 0
// and back, and unloads it. Measure(stage, work) runs the work and gives its
// cost, which goes to costs[stage]. Gives false when the skin did not load or
// has no count.
template <class Measure>
bool RunScalingSkin(const std::string& skin, wl::HWND parent, IAppScriptEngineFactory* engines,
                    Measure&& measure, std::array<double, kScalingStages.size()>& costs)
{
    auto widget = std::make_unique<CGUISkinWidget>();
    widget->SetShowMessages(false);
    if (engines != nullptr)
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(engines);
    bool loaded = false;
    costs[0] = measure(0, [&] { loaded = widget->LoadSkin(skin.c_str(), 1.0, false); });
    const std::vector<DataModel::ICaptureParam*> counts =
        loaded ? ScalingCounts(*widget) : std::vector<DataModel::ICaptureParam*>();
    std::vector<double> loadedCounts;
    for (DataModel::ICaptureParam* count : counts)
        loadedCounts.push_back(count->GetValue());
    if (counts.empty() || !widget->AttachToParent(parent))
        return false;
    wl::headless::Pump();
    costs[1] = measure(1,
                       [&]
                       {
                           Graphics::CDIBBitmap bitmap(Core::C2DSize(400, 300), 32);
                           const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
                           widget->GetLightWidget()->GetRecursiveGraphics().Draw(*surface);
                       });
    costs[2] =
        measure(2,
                [&]
                {
                    for (int move = 0; move < 50; ++move)
                    {
                        wl::headless::MoveToClient(parent, wl::POINT{(move * 7) % 400, (move * 3) % 300});
                        wl::headless::Pump();
                    }
                });
    costs[3] = measure(3,
                       [&]
                       {
                           for (DataModel::ICaptureParam* count : counts)
                               count->SetValue(0.0);
                           wl::headless::Pump();
                       });
    costs[4] = measure(4,
                       [&]
                       {
                           for (std::size_t index = 0; index < counts.size(); ++index)
                               counts[index]->SetValue(loadedCounts[index]);
                           wl::headless::Pump();
                       });
    costs[5] = measure(5,
                       [&]
                       {
                           widget->UnloadSkin();
                           wl::headless::Pump();
                       });
    widget.reset();
    wl::headless::Pump();
    return true;
}
} // namespace Orvik::AppEngine::Testing
