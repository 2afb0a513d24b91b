/*
 * Counts the work done while skins change instead of timing it. One test has a canvas's render
 * script rebuild the collection being painted, using a script engine whose commands call back into
 * the test, and bounds the number of paints. The other loads the same skin with 64, 128 and 256
 * items, empties and refills the collection, and compares how many entries the dictionary's events
 * offered to listeners at each size.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/parser/tests/CFakeAppScriptEngine.h"

#include "datamodel/IObjectsGroup.h"
#include "foundation/core/TArgEventProvider.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"
#include "skin/parser/skinmodel/FindTypedObject.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// An engine whose commands run a function of the test.
class CCallingEngine : public CFakeAppScriptEngine
{
public:
    // The command refers to its engine and reads the function at each execution, so the engine
    // must outlive the commands it creates.
    struct CCallingCommand : public Core::ICommand
    {
        explicit CCallingCommand(CCallingEngine& engine) : engine(engine) {}
        void Execute() override
        {
            // Calling an empty std::function throws, so a command with no function set does
            // nothing.
            if (engine.run)
                engine.run();
        }
        CCallingEngine& engine;
    };

    // The script's text is ignored: whichever script a command is made for, it runs the test's
    // function.
    Core::ICommand* CreateScriptCommand(const char*, const char*, const char*, int) override
    {
        return new CCallingCommand(*this);
    }

    std::function<void()> run;
};

class CCallingEngineFactory : public IAppScriptEngineFactory
{
public:
    IAppScriptEngine* CreateScriptEngine(const CScriptEngineOptions&) override
    {
        auto* engine = new CCallingEngine();
        // The engine gets its own copy here, so the factory's function must be set before the skin
        // is loaded.
        engine->run = run;
        return engine;
    }
    std::function<void()> run;
};

using EntryEvent = Core::TArgEventProvider<Runtime::IConstDynamicObjectsDictionary::Entry&>;
} // namespace

class SkinChangeCostTest : public SkinWidgetTest
{
protected:
    // Entries the dictionary's added and removed events offered to listeners.
    std::size_t EventVisits()
    {
        // The providers keep running totals, so a caller measures a stretch of work as the
        // difference of two calls. If either cast fails, the result is 0.
        auto* dictionary = widget->GetSkinData().GetModel().GetObjectsDictionary();
        auto* added = dynamic_cast<EntryEvent*>(&dictionary->GetAddedEventProvider());
        auto* removed = dynamic_cast<EntryEvent*>(&dictionary->GetRemovedEventProvider());
        return added != nullptr && removed != nullptr ? added->GetVisits() + removed->GetVisits() : 0;
    }
};

// A render script that empties and refills its own collection paints each
// canvas present when the paint began at most once, and the skin unloads.
TEST_F(SkinChangeCostTest, APaintWhoseScriptsRebuildTheirCollectionEnds)
{
    CCallingEngineFactory engines;
    int paints = 0;
    engines.run = [&]
    {
        ++paints;
        DataModel::ICaptureParam* count = Param("n");
        // A fatal assertion returns from the lambda only, not from the test, and needs the lambda
        // to return void.
        ASSERT_NE(count, nullptr);
        // The link from n to c.count carries both values on: 0 removes the items, the one being
        // painted among them, and 8 creates new ones before the paint goes on.
        count->SetValue(0.0);
        count->SetValue(8.0);
    };
    widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
    ASSERT_TRUE(widget->LoadSkin(
        "<SKIN width='400' height='100'><EXPOSED_OBJECTS object_ids='c.count'/><PARAM id='n' max='64' "
        "default='8' exposed='1'/><SCRIPT script='int paints = 0;'/><PARAM id='d' max='9' exposed='1'/>"
        "<PARAM_LINK from='n' to='c.count'/><ROW><COLLECTION id='c' count='8'><CANVAS width='20' height='20' "
        "render_script='paints++; n = 0; n = 8;'/><WIDGET width='5' height='5'/></COLLECTION></ROW></SKIN>",
        1.0, false));
    Attach();
    // Paints made while loading and attaching are left out of the count.
    paints = 0;
    for (int round = 1; round <= 3; ++round)
    {
        Graphics::CDIBBitmap bitmap(Core::C2DSize(400, 100), 32);
        const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        widget->GetLightWidget()->GetRecursiveGraphics().Draw(*surface);
        // The count runs on over the rounds, at most 8 for each: 8, 16, then 24. Canvases created
        // during a paint must wait for the next one, or each would create more to paint.
        EXPECT_LE(paints, round * 8) << "round " << round;
        // Each of the 8 items holds a canvas and a widget, which makes 16 children after every
        // rebuild.
        EXPECT_EQ(ChildNames(*widget->GetLightWidget()).size(), 16u);
    }
    engines.run = nullptr;
    widget->UnloadSkin();
    EXPECT_TRUE(ChildNames(*widget->GetLightWidget()).empty());
}

// Items that each hold a wildcard group over their own objects: every group
// holds its item's two parameters, and the work of the dictionary's events
// grows with the items, not with their square (each added or removed object
// offered to every item's group).
TEST_F(SkinChangeCostTest, WildcardGroupsInItemsCostTheSameEach)
{
    std::vector<std::size_t> visits;
    for (const int items : {64, 128, 256})
    {
        SCOPED_TRACE(items);
        const std::size_t before = EventVisits();
        const std::string skin =
            "<SKIN width='200' height='100'><EXPOSED_OBJECTS object_ids='c.count;c[*].g'/><ROW>"
            "<COLLECTION id='c' count='" +
            std::to_string(items) +
            "'><PARAM id='$item_id$.p' max='9'/><PARAM id='$item_id$.r' max='9'/><GROUP id='$item_id$.g' "
            "object_ids='$item_id$.*'/><WIDGET width='5' height='5'/></COLLECTION></ROW></SKIN>";
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false));
        // The first, second and last items stand for the rest; item 1 is included because the
        // check on c[1].p below must hold for it alone.
        for (const int item : {0, 1, items - 1})
        {
            const std::string id = "c[" + std::to_string(item) + "]";
            auto* group = FindTypedObject<DataModel::IObjectsGroup>(
                *widget->GetSkinData().GetModel().GetObjectsDictionary(), (id + ".g").c_str(), nullptr, "");
            ASSERT_NE(group, nullptr) << id;
            EXPECT_NE(group->GetObjects().Find((id + ".p").c_str()), nullptr) << id;
            EXPECT_NE(group->GetObjects().Find((id + ".r").c_str()), nullptr) << id;
            EXPECT_EQ(group->GetObjects().Find("c[1].p") != nullptr, item == 1) << id;
        }
        // Emptying and refilling raises the removed and added events for every item once more, on
        // top of the load's own.
        Param("c.count")->SetValue(0.0);
        Param("c.count")->SetValue(static_cast<double>(items));
        // Taken before the skin is unloaded, so the removals of the unloading are not counted.
        visits.push_back(EventVisits() - before);
        widget->UnloadSkin();
    }
    // Twice the items should give about twice the visits, while work growing with the square would
    // give four times. From 1000 visits the bound is 2500: 2000 passes and 4000 fails. Multiplying
    // before dividing keeps the half in integer arithmetic.
    EXPECT_LE(visits[1], visits[0] * 5 / 2) << visits[0] << " then " << visits[1];
    EXPECT_LE(visits[2], visits[1] * 5 / 2) << visits[1] << " then " << visits[2];
}
} // namespace Orvik::AppEngine::Testing
