#pragma once

#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/parser/tests/CFakeAppScriptEngine.h"
#include "testsupport/CTempFolder.h"

#include <fstream>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// A skin widget per loaded skin, skins read from a temporary folder next to
// the pictures the tests draw, script actions through the fake engine, and
// the test's "WIDGET", and lookups of the widgets a skin created.
class ElementsTest : public SkinWidgetTest
{
protected:
    void Load(const std::string& skin, double scale = 1.0)
    {
        Renew();
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), scale, false))
            << skin << (box.errors.empty() ? "" : box.errors.back());
        Attach();
    }
    // The skin as a file in the allowed folder; the result is the load's.
    bool LoadFile(const std::string& skin, double scale = 1.0)
    {
        Renew();
        System::CAllowedFolders folders;
        folders.AddReadFolder(folder.Path().c_str());
        widget->SetAllowedFolders(folders);
        const std::string path = folder.File("skin.xml");
        std::ofstream(path) << skin;
        const bool loaded = widget->LoadSkinFile(path.c_str(), scale);
        for (const std::string& error : box.errors)
            ADD_FAILURE() << error;
        Attach();
        return loaded;
    }
    // A plain rectangle picture of the size.
    void Picture(const std::string& name, int width, int height) const
    {
        std::ofstream(folder.File(name))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
            << "\"><rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#80ff00\"/></svg>";
    }

public:
    // The skin root's children of the type, in order.
    template <class W> std::vector<W*> FindAll()
    {
        std::vector<W*> found;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* typed = dynamic_cast<W*>(children->GetValue()); typed != nullptr)
                found.push_back(typed);
        }
        return found;
    }
    template <class W> W* FindOne()
    {
        const std::vector<W*> found = FindAll<W>();
        EXPECT_EQ(found.size(), 1U);
        return found.size() == 1 ? found[0] : nullptr;
    }

protected:
    const DataModel::IConstCaptureParam* ConstParam(const char* id)
    {
        return widget->GetSkinData().GetModel().GetObjectsDictionary()->GetConstParam(id, false);
    }
    void MoveTo(int x, int y)
    {
        wl::headless::MoveToClient(widget->GetNativeHandle(), {x, y});
        wl::headless::Pump();
    }
    // The pointer to the point inside the widget, wherever the layout put it.
    void MoveOnto(GUI::ILightWidget& target, int x, int y)
    {
        const Core::C2DPoint origin = target.GetPositionInParentWindow();
        MoveTo(origin.x + x, origin.y + y);
    }
    static void Button(bool down)
    {
        wl::headless::AdvanceClock(1000);
        wl::headless::Button(0, down);
        wl::headless::Pump();
    }

    TestSupport::CTempFolder folder;

private:
    void Renew()
    {
        widget.reset();
        wl::headless::Pump();
        widget = std::make_unique<CGUISkinWidget>();
        box = CRecordingBox();
        widget->SetReportBox(&box);
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
        RegisterTestWidget(widget->GetFactory().GetElementsHandler(), true);
    }

    CFakeAppScriptEngineFactory engines;
};
} // namespace Orvik::AppEngine::Testing
