#pragma once

#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/CGUISubSkinLightWidget.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "gui/CWidgetAdapter.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"
#include "windowing/headless/HeadlessBackend.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// A skin widget over the headless layer, with a top-level window to attach
// it to, the test's "WIDGET" and a recording report box.
class SkinWidgetTest : public GUI::Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        top = CreateTopLevel(100, 100, 400, 300);
        widget = std::make_unique<CGUISkinWidget>();
        widget->SetReportBox(&box);
        RegisterTestWidget(widget->GetFactory().GetElementsHandler(), true);
    }
    void TearDown() override
    {
        widget.reset();
        wl::headless::Pump();
        GuiTest::TearDown();
    }

    void Attach()
    {
        ASSERT_TRUE(widget->AttachToParent(top));
        wl::headless::Pump();
    }
    DataModel::ICaptureParam* Param(const char* id)
    {
        return widget->GetSkinData().GetModel().GetObjectsDictionary()->GetParam(id, false);
    }
    bool Has(const char* id)
    {
        return widget->GetSkinData().GetModel().GetObjectsDictionary()->Find(id) != nullptr;
    }
    // The sub-skins in the tree, outermost first along the first branch.
    static std::vector<CGUISubSkinLightWidget*> SubSkins(GUI::ILightWidget& widget)
    {
        std::vector<CGUISubSkinLightWidget*> found;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(widget.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* skin = dynamic_cast<CGUISubSkinLightWidget*>(children->GetValue()))
                found.push_back(skin);
            for (CGUISubSkinLightWidget* inner : SubSkins(*children->GetValue()))
                found.push_back(inner);
        }
        return found;
    }

    wl::HWND top = nullptr;
    CRecordingBox box;
    std::unique_ptr<CGUISkinWidget> widget;
};

// The same with a folder the skin may read from, where its files are written,
// and one beside it that the skin may not read.
class SkinFilesTest : public SkinWidgetTest
{
protected:
    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        System::CAllowedFolders folders;
        folders.AddReadFolder(allowed.Path().c_str());
        widget->SetAllowedFolders(folders);
    }
    // Writes a skin of the given elements into the readable folder and loads it.
    bool Load(const std::string& elements, double scale)
    {
        const std::string path = allowed.File("skin.xml");
        std::ofstream(path) << "<SKIN>" << elements << "</SKIN>";
        return widget->LoadSkinFile(path.c_str(), scale);
    }

    TestSupport::CTempFolder allowed;
    TestSupport::CTempFolder outside;
};
} // namespace Orvik::AppEngine::Testing
