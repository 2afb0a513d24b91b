#include "plugin/gui/tests/FactoryDataTestSupport.h"
#include "plugin/gui/tests/PluginGUITestSupport.h"
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "filters/graph/CHalcyra.h"

#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "dsp/tests/StreamBuffers.h"
#include "foundation/containers/I2WaysIterator.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"
#include "math/CConstantFunction.h"
#include "skin/widgets/CGUICurveViewer.h"
#include "skin/widgets/CGUIImageActionButton.h"
#include "skin/widgets/CGUIImageParamButton.h"
#include "skin/widgets/CGUIImageParamKnob.h"
#include "skin/widgets/CGUIImageParamLinearMeter.h"
#include "skin/widgets/CGUIInvisibleParamButton.h"
#include "skin/widgets/CGUIStringViewer.h"
#include "system/CWorkerThreadsPool.h"
#include "windowing/core/InputMessages.h"
#include "windowing/dnd/OleTypes.h"
#include "windowing/headless/FakeTransfers.h"
#include "windowing/headless/HeadlessBackend.h"
#include "windowing/headless/ScriptedDialogRunner.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
using DataModel::GUIWidgets::CGUIImageActionButton;
using DataModel::GUIWidgets::CGUIImageParamButton;
using DataModel::GUIWidgets::CGUIImageParamKnob;
using DataModel::GUIWidgets::CGUIImageParamLinearMeter;
using DataModel::GUIWidgets::CGUIInvisibleParamButton;
using DataModel::GUIWidgets::CGUIStringViewer;
using wl::headless::ScriptedDialogRunner;

// A short stereo impulse response: decaying noise from the given seed.
void WriteImpulseResponse(const std::string& path, unsigned seed = 85)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 48000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, file) << path;
    std::vector<float> frames(2 * 4800);
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        seed = seed * 1664525U + 1013904223U;
        const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1U << 24) - 0.5F;
        frames[i] = noise * std::exp(-static_cast<float>(i / 2) / 1200.0F);
    }
    EXPECT_EQ(4800, sf_writef_float(file, frames.data(), 4800));
    EXPECT_EQ(0, sf_close(file));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

template <class W> void Collect(GUI::ILightWidget& widget, std::vector<W*>& found)
{
    if (auto* typed = dynamic_cast<W*>(&widget); typed != nullptr)
        found.push_back(typed);
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(widget.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
        Collect(*children->GetValue(), found);
}

// The name of the plug-in parameter a control writes.
template <class W> std::string BoundName(W& widget)
{
    auto* param = widget.GetControl().GetEditableParam();
    return param != nullptr ? param->GetInfo().GetName() : "";
}

// The factory default skin over the product graph's instance, as the entry
// point makes it, with the factory data installed in the test's data folder.
class FactorySkinTest : public SkinGUITest
{
protected:
    void SetUp() override
    {
        SkinGUITest::SetUp();
        gui.reset();
        plugin.reset();
        InstallFactoryData(roots);
        Create();
    }
    void TearDown() override
    {
        Close();
        SkinGUITest::TearDown();
    }

    // Makes the instance, as the entry point does.
    void Create()
    {
        CPluginDescription description;
        description.filter = new PluginsFilters::CHalcyra(2);
        description.gui = controller = new CAudioPluginSkinGUI();
        description.timerProvider = &timers;
        controller->GetSkinWidget().SetReportBox(&report);
        internals = std::make_unique<CAudioPluginInternals>(description, "VST", roots.config);
        adapters = std::make_unique<CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, nullptr);
    }
    // The host closes the editor and then the plug-in, whose internals make
    // the GUI let go of its skin before the models it watches go.
    void Close()
    {
        controller->Detach();
        wl::headless::Pump();
        internals->Shutdown();
        internals.reset();
        adapters.reset();
    }

    void Open()
    {
        ASSERT_TRUE(controller->AttachToParent(host));
        Settle();
        ASSERT_EQ(FactoryDefault(), controller->GetChosenSkinPath());
    }
    void Settle()
    {
        for (int round = 0; round < 3; ++round)
        {
            timers.Tick();
            wl::headless::AdvanceClock(50);
            wl::headless::Pump();
        }
    }
    AppEngine::IAppObjectsDictionary& Objects()
    {
        return *controller->GetSkinWidget().GetSkinData().GetModel().GetObjectsDictionary();
    }
    double Skin(const char* id)
    {
        DataModel::ICaptureParam* param = Objects().GetParam(id, false);
        EXPECT_NE(nullptr, param) << id;
        return param != nullptr ? param->GetValue() : -1.0;
    }
    double Plugin(int index)
    {
        return internals->GetGUIConnections().GetInputParams()->GetAt(index)->GetValue();
    }
    template <class W> std::vector<W*> Widgets()
    {
        std::vector<W*> found;
        Collect(*controller->GetSkinWidget().GetLightWidget(), found);
        return found;
    }
    template <class W> W* Bound(const std::string& name)
    {
        for (W* widget : Widgets<W>())
            if (BoundName(*widget) == name)
                return widget;
        return nullptr;
    }
    // Moves the mouse to the middle of a widget, offset by the given pixels.
    static void Point(GUI::ILightWidget& widget, int dx = 0, int dy = 0)
    {
        const Core::C2DPoint origin = widget.GetScreenPosition();
        wl::headless::MoveTo({static_cast<int>(origin.x + widget.GetSize().width / 2) + dx,
                              static_cast<int>(origin.y + widget.GetSize().height / 2) + dy});
        wl::headless::Pump();
    }
    // Drags from the middle of a widget down by the given pixels.
    void Drag(GUI::ILightWidget& widget, int dy)
    {
        Point(widget);
        wl::headless::Button(0, true);
        Point(widget, 0, dy);
        wl::headless::Button(0, false);
        Settle();
    }
    // Presses and releases the left button over the middle of a widget.
    void Click(GUI::ILightWidget& widget)
    {
        Point(widget);
        wl::headless::Button(0, true);
        wl::headless::Button(0, false);
        Settle();
    }
    CGUIImageActionButton* ActionButton(const char* action)
    {
        const DataModel::Objects::IConstAction* wanted = Objects().GetAction(action, false);
        for (CGUIImageActionButton* widget : Widgets<CGUIImageActionButton>())
            if (wanted != nullptr && widget->GetAction().GetAction() == wanted)
                return widget;
        ADD_FAILURE() << "no button runs " << action;
        return nullptr;
    }
    std::string Diagnostics() const
    {
        std::string text;
        for (const std::string& line : report.errors)
            text += "error: " + line + "\n";
        for (const std::string& line : report.warnings)
            text += "warning: " + line + "\n";
        return text;
    }

    static constexpr int kBlock = 256;
    static constexpr int kWet = 4;
    void Prepare()
    {
        CPluginSetup setup;
        setup.maxBlockSize = kBlock;
        setup.numInputs = 2;
        setup.numOutputs = 2;
        internals->Prepare(48000.0, setup);
    }
    // User presets A, B and C with Wet at 0.25, 0.5 and 0.75, each in its
    // file; C ends current.
    void SaveThreePresets()
    {
        const std::string folder = roots.UserPresets();
        std::filesystem::create_directories(folder);
        DataModel::ICaptureParam& wet = *internals->GetGUIConnections().GetInputParams()->GetAt(kWet);
        const std::vector<std::pair<std::string, double>> presets = {{"A", 0.25}, {"B", 0.5}, {"C", 0.75}};
        for (const auto& [preset, value] : presets)
        {
            wet.SetValue(value);
            ASSERT_TRUE(internals->SavePreset((folder + preset + ".preset").c_str(), nullptr));
        }
        internals->RescanPresets();
    }
    // Runs blocks of a 1 kHz sine through the instance with its editor open,
    // as the wrapper runs them, the GUI's timers ticking in between.
    void PlaySine(int blocks)
    {
        DSP::IFilter& filter = *internals->GetFilter();
        const auto& configuration = filter.GetCurrentIOConfiguration();
        std::vector<std::vector<float>> in(configuration.GetInputs().GetCount(), std::vector<float>(kBlock));
        DSP::Testing::CStreamBuffers out(std::vector<std::vector<float>>(
            configuration.GetOutputs().GetCount(), std::vector<float>(kBlock)));
        for (int block = 0; block < blocks; ++block)
        {
            for (auto& channel : in)
                for (int i = 0; i < kBlock; ++i)
                    channel[i] = 0.5F * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 *
                                                                    (block * kBlock + i) / 48000.0));
            DSP::Testing::CStreamBuffers input(in);
            System::CWorkerThreadsPool::GetInstance().SyncWithAudioBlock();
            internals->UpdateEditCountdowns(kBlock);
            internals->BeginProcessing();
            internals->GetBypassManager().SetBypass(false);
            DSP::ProcessContext context;
            context.inputs = &input.Streams();
            context.outputs = &out.Streams();
            context.samples = kBlock;
            context.variations = internals->BeginBlockParamChanges(kBlock);
            context.hostValue = 1;
            internals->GetBypassManager().ProcessBlock(context);
            internals->EndBlockOutputSync(kBlock);
            internals->ReleaseBlockParamChanges();
            internals->PublishOutputsLocked();
            filter.UpdateOutputValues();
            internals->RefreshOutputs(false);
            internals->EndProcessing(kBlock);
            if (block % 8 == 0)
                Settle();
        }
        Settle();
    }
    // The position of the linear meter showing the named private output,
    // -1 without one.
    double Meter(const std::string& output)
    {
        for (CGUIImageParamLinearMeter* meter : Widgets<CGUIImageParamLinearMeter>())
        {
            const auto* param = meter->GetViewer().GetParam();
            if (param != nullptr && output == param->GetInfo().GetName())
                return meter->GetViewer().GetPosition();
        }
        ADD_FAILURE() << "no meter shows " << output;
        return -1.0;
    }

    TestSupport::CManualTimerProvider timers;
    CAudioPluginSkinGUI* controller = nullptr;
    std::unique_ptr<CAudioPluginInternals> internals;
    std::unique_ptr<CFakeHostAdapters> adapters;
};

TEST_F(FactorySkinTest, BuildsAtEachZoomWithoutDiagnostics)
{
    Open();
    EXPECT_EQ("", Diagnostics());
    int width = 0;
    int height = 0;
    controller->GetSize(width, height);
    for (const double zoom : {150.0, 100.0})
    {
        SCOPED_TRACE(zoom);
        controller->SetZoomPercent(zoom);
        Settle();
        EXPECT_EQ(FactoryDefault(), controller->GetChosenSkinPath());
        EXPECT_EQ("", Diagnostics());
        int zoomedWidth = 0;
        int zoomedHeight = 0;
        controller->GetSize(zoomedWidth, zoomedHeight);
        // Text is laid out at each size, so the proportion holds only nearly.
        EXPECT_NEAR(width * zoom / 100.0, zoomedWidth, width * 0.04);
        EXPECT_NEAR(height * zoom / 100.0, zoomedHeight, height * 0.04);
    }
}

// Each slot's controls reach that slot's block of parameters, whatever the
// selected panel; the head and tail controls reach theirs.
TEST_F(FactorySkinTest, ControlsAreBoundToTheProductParameters)
{
    Open();
    std::vector<std::string> knobs;
    for (CGUIImageParamKnob* knob : Widgets<CGUIImageParamKnob>())
        knobs.push_back(BoundName(*knob));
    std::vector<std::string> buttons;
    for (CGUIImageParamButton* button : Widgets<CGUIImageParamButton>())
        buttons.push_back(BoundName(*button));
    auto has = [](const std::vector<std::string>& names, const std::string& name)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    for (int slot = 1; slot <= 5; ++slot)
    {
        const std::string k = " " + std::to_string(slot);
        for (const char* name :
             {"Level",        "Chan. Select", "Pre-Delay",    "IR Shift", "IR Gain",      "IR Start",
              "IR Length",    "Comb Freq",    "Comb Mix",     "Spread",   "Pan",          "LC Frequency",
              "LS Frequency", "LS Gain",      "P1 Frequency", "P1 Gain",  "P2 Frequency", "P2 Gain",
              "P3 Frequency", "P3 Gain",      "HS Frequency", "HS Gain",  "HC Frequency", "Gain"})
            EXPECT_TRUE(has(knobs, name + k)) << name << k;
        for (const char* name : {"Mute", "IR Reverse", "Analysis"})
            EXPECT_TRUE(has(buttons, name + k)) << name << k;
    }
    for (const char* name :
         {"Dry", "Wet", "Pre-Delay", "Duck Attack", "Duck Release", "Duck Thres.", "Duck Amnt", "Out Gain"})
        EXPECT_TRUE(has(knobs, name)) << name;
    for (const char* name : {"Bypass", "Dry On", "Wet On", "Latency Comp", "Duck"})
        EXPECT_TRUE(has(buttons, name)) << name;
}

TEST_F(FactorySkinTest, SelectingSlotThreeShowsOnlyItsPanel)
{
    Open();
    EXPECT_EQ(1.0, Skin("selected_slot"));
    EXPECT_EQ(1.0, Skin("panel1.display"));
    EXPECT_EQ(0.0, Skin("panel2.display"));
    CGUIInvisibleParamButton* selector = nullptr;
    for (CGUIInvisibleParamButton* button : Widgets<CGUIInvisibleParamButton>())
        if (button->GetControl().GetEditableParam() == Objects().GetParam("select3", false))
            selector = button;
    ASSERT_NE(nullptr, selector);
    Point(*selector);
    wl::headless::Click();
    Settle();
    EXPECT_EQ(3.0, Skin("selected_slot"));
    for (int slot = 1; slot <= 5; ++slot)
    {
        const std::string panel = "panel" + std::to_string(slot) + ".display";
        EXPECT_EQ(slot == 3 ? 1.0 : 0.0, Skin(panel.c_str())) << panel;
    }
}

TEST_F(FactorySkinTest, SlotsBeyondCountAreDimmed)
{
    Open();
    Objects().GetParam("dsp.input7", false)->SetValue(2.0);
    Settle();
    EXPECT_EQ(2.0, Plugin(7));
    for (int slot = 1; slot <= 5; ++slot)
    {
        const std::string dim = "dim" + std::to_string(slot) + ".opacity";
        if (slot <= 2)
            EXPECT_EQ(0.0, Skin(dim.c_str())) << dim;
        else
            EXPECT_GT(Skin(dim.c_str()), 0.5) << dim;
    }
}

// The level of slot 2 (index 8 + 37 + 36) starts at its maximum: dragging
// down and wheeling down lower it.
TEST_F(FactorySkinTest, DraggingAndWheelingAKnobChangeItsParameter)
{
    Open();
    constexpr int kLevel2 = 8 + 37 + 36;
    CGUIImageParamKnob* knob = Bound<CGUIImageParamKnob>("Level 2");
    ASSERT_NE(nullptr, knob);
    const double start = Plugin(kLevel2);
    Drag(*knob, 30);
    const double dragged = Plugin(kLevel2);
    EXPECT_LT(dragged, start);
    Point(*knob);
    wl::headless::Wheel(-120);
    Settle();
    EXPECT_LT(Plugin(kLevel2), dragged);
}

// A drag on Wet after the next preset was loaded with its button, undone
// with the Undo button, comes back with the Redo button.
TEST_F(FactorySkinTest, RedoRestoresADragUndoneAfterAPresetLoad)
{
    std::filesystem::create_directories(roots.UserPresets());
    for (const char* name : {"A.preset", "B.preset"})
        ASSERT_TRUE(internals->SavePreset((roots.UserPresets() + name).c_str(), nullptr));
    internals->RescanPresets();
    Open();
    CGUIImageParamKnob* knob = Bound<CGUIImageParamKnob>("Wet");
    CGUIImageActionButton* next = ActionButton("NextPreset");
    CGUIImageActionButton* undo = ActionButton("Undo");
    CGUIImageActionButton* redo = ActionButton("Redo");
    ASSERT_TRUE(knob != nullptr && next != nullptr && undo != nullptr && redo != nullptr);
    Click(*next);
    const double loaded = Plugin(kWet);
    Drag(*knob, 30);
    const double dragged = Plugin(kWet);
    ASSERT_NE(loaded, dragged);
    Click(*undo);
    EXPECT_EQ(loaded, Plugin(kWet));
    EXPECT_TRUE(controller->GetRedoAction()->IsEnabled());
    Click(*redo);
    EXPECT_EQ(dragged, Plugin(kWet));
}

// The first drag after the editor opens is undone with the Undo button, in
// a fresh instance and in one whose state the host restored first.
TEST_F(FactorySkinTest, TheFirstEditAfterTheEditorOpensIsUndone)
{
    for (const bool restored : {false, true})
    {
        SCOPED_TRACE(restored ? "restored state" : "fresh instance");
        if (restored)
        {
            std::vector<char> chunk;
            ASSERT_TRUE(internals->GetChunk(chunk));
            Close();
            Create();
            ASSERT_TRUE(internals->SetChunk(chunk.data(), chunk.size()));
        }
        Open();
        CGUIImageParamKnob* knob = Bound<CGUIImageParamKnob>("Wet");
        CGUIImageActionButton* undo = ActionButton("Undo");
        ASSERT_TRUE(knob != nullptr && undo != nullptr);
        const double start = Plugin(kWet);
        EXPECT_FALSE(controller->GetUndoAction()->IsEnabled());
        Drag(*knob, 30);
        ASSERT_NE(start, Plugin(kWet));
        EXPECT_TRUE(controller->GetUndoAction()->IsEnabled());
        Click(*undo);
        EXPECT_EQ(start, Plugin(kWet));
        EXPECT_TRUE(controller->GetRedoAction()->IsEnabled());
    }
}

// A change the host makes while the editor is closed stays when the editor
// opens again, and the Undo button takes it back to the user's last edit.
TEST_F(FactorySkinTest, AHostChangeWhileTheEditorIsClosedStaysWhenItOpens)
{
    Open();
    CGUIImageParamKnob* knob = Bound<CGUIImageParamKnob>("Wet");
    ASSERT_TRUE(knob != nullptr);
    Drag(*knob, 30);
    const double edited = Plugin(kWet);
    controller->Detach();
    wl::headless::Pump();
    const double automated = edited > 50.0 ? 20.0 : 80.0;
    internals->GetGUIConnections().GetInputParams()->GetAt(kWet)->SetValue(automated);
    ASSERT_EQ(automated, Plugin(kWet));
    Open();
    EXPECT_EQ(automated, Plugin(kWet));
    CGUIImageActionButton* undo = ActionButton("Undo");
    ASSERT_TRUE(undo != nullptr);
    Click(*undo);
    EXPECT_EQ(edited, Plugin(kWet));
}

// An impulse response loaded with slot 1's load button is an undo step of
// its own and marks the preset modified at once: undoing a later drag keeps
// it, a second undo takes it back.
TEST_F(FactorySkinTest, AnImpulseResponseLoadIsItsOwnUndoStepMarkedAtOnce)
{
    const std::string file = roots.folder.File("hall.wav");
    WriteImpulseResponse(file);
    Open();
    DataModel::ICaptureCustomProperty* response =
        internals->GetGUIConnections().GetInputCustomProperties()->GetAt(0);
    CCounter loads;
    response->GetValueChangedEvent().AddListener(&loads);
    DataModel::ICaptureString* name = Objects().GetString("model.slot1_file_name", false);
    CGUIImageActionButton* load = ActionButton("load_ir1");
    CGUIImageActionButton* undo = ActionButton("Undo");
    CGUIImageParamKnob* spread = Bound<CGUIImageParamKnob>("Spread 1");
    ASSERT_TRUE(name != nullptr && load != nullptr && undo != nullptr && spread != nullptr);
    const auto value = [spread] { return spread->GetControl().GetEditableParam()->GetValue(); };

    chooser->Script({{nullptr, ScriptedDialogRunner::Chosen(file), nullptr}});
    Click(*load);
    ASSERT_EQ(1, loads.count);
    EXPECT_TRUE(controller->IsPresetModified()) << "the mark shows with the load";
    const double before = value();
    Drag(*spread, 30);
    ASSERT_NE(before, value());
    Click(*undo);
    EXPECT_EQ(before, value());
    EXPECT_EQ(1, loads.count) << "the impulse response stays";
    EXPECT_EQ("hall", std::string(name->GetValue()));
    Click(*undo);
    EXPECT_EQ(2, loads.count) << "the impulse response goes";
    EXPECT_EQ("", std::string(name->GetValue()));
    response->GetValueChangedEvent().RemoveAllOf(&loads);
}

// With user presets A, B and C, B refused by the state: each press of next
// or previous that reaches B reports it once and changes nothing, the header,
// the current index and the Save target staying A's or C's, and the next
// press goes on past B. A Save then writes A's file and leaves B's as it was.
TEST_F(FactorySkinTest, NextAndPreviousGoPastARefusedPreset)
{
    SaveThreePresets();
    // B's first impulse-response slot claims to hold a curve.
    const std::string refused = roots.UserPresets() + "B.preset";
    std::string text = ReadFile(refused);
    const std::string emptyClass = Runtime::TTypeIdentity<DataModel::Objects::CEmptyDynamicPropertyValue>::Id;
    const std::size_t slot = text.find(emptyClass);
    ASSERT_NE(std::string::npos, slot);
    WriteFile(refused,
              text.replace(slot, emptyClass.size(), Runtime::TTypeIdentity<Math::CConstantFunction>::Id));
    const std::string refusedBytes = ReadFile(refused);
    ASSERT_TRUE(internals->LoadPresetFile((roots.UserPresets() + "A.preset").c_str(), nullptr));
    const int indexOfA = internals->GetCurrentPresetIndex();
    Open();
    CGUIImageActionButton* next = ActionButton("NextPreset");
    CGUIImageActionButton* previous = ActionButton("PreviousPreset");
    ASSERT_TRUE(next != nullptr && previous != nullptr);
    struct Press
    {
        CGUIImageActionButton* button;
        bool refused;
        const char* current;
        int index;
        double wet;
    };
    const Press presses[] = {{next, true, "A", indexOfA, 0.25},
                             {next, false, "C", indexOfA + 2, 0.75},
                             {previous, true, "C", indexOfA + 2, 0.75},
                             {previous, false, "A", indexOfA, 0.25},
                             {next, true, "A", indexOfA, 0.25}};
    for (const Press& press : presses)
    {
        SCOPED_TRACE(press.current);
        AnswerBoxes(press.refused ? 1 : 0);
        Click(*press.button);
        EXPECT_FALSE(wl::detail::TakeMessageBoxAnswer().has_value()) << "the refusal was not reported";
        const std::unique_ptr<char[]> current(internals->GetPresetName());
        EXPECT_STREQ(press.current, current.get());
        EXPECT_STREQ(press.current, controller->GetPresetName()) << "the header";
        EXPECT_EQ(press.index, internals->GetCurrentPresetIndex());
        EXPECT_EQ(press.wet, Plugin(kWet));
    }
    internals->GetGUIConnections().GetInputParams()->GetAt(kWet)->SetValue(0.9);
    Settle();
    EXPECT_TRUE(controller->SaveCurrentPreset());
    EXPECT_TRUE(refusedBytes == ReadFile(refused)) << "the refused preset was written over";
    ASSERT_TRUE(internals->LoadPresetFile((roots.UserPresets() + "A.preset").c_str(), nullptr));
    EXPECT_EQ(0.9, Plugin(kWet)) << "A was not the Save target";
}

// A MIDI program change to B while the editor is open is an undo step of its
// own: the Undo button takes a later drag back to B's values, a second Undo
// brings A back.
TEST_F(FactorySkinTest, AProgramChangeIsItsOwnUndoStep)
{
    SaveThreePresets();
    ASSERT_TRUE(internals->LoadPresetFile((roots.UserPresets() + "A.preset").c_str(), nullptr));
    Open();
    CGUIImageParamKnob* knob = Bound<CGUIImageParamKnob>("Wet");
    CGUIImageActionButton* undo = ActionButton("Undo");
    ASSERT_TRUE(knob != nullptr && undo != nullptr);
    CMIDIPresetRequests& requests = internals->GetMIDIController().GetPresetRequests();
    requests.OnControlChange(32, 1);
    requests.OnProgramChange(1);
    internals->ProcessPresetRequests();
    Settle();
    ASSERT_EQ(0.5, Plugin(kWet));
    Drag(*knob, 30);
    ASSERT_NE(0.5, Plugin(kWet));
    const auto current = [this]
    { return std::string(std::unique_ptr<char[]>(internals->GetPresetName()).get()); };
    Click(*undo);
    EXPECT_EQ(0.5, Plugin(kWet));
    EXPECT_EQ("B", current());
    Click(*undo);
    EXPECT_EQ(0.25, Plugin(kWet));
    EXPECT_EQ("A", current());
}

// In a fresh instance, a preset loaded from the menu and undone comes back
// with the Redo button after the editor was closed and opened again.
TEST_F(FactorySkinTest, RedoOfAPresetLoadSurvivesAReopen)
{
    SaveThreePresets();
    Close();
    Create();
    const double start = Plugin(kWet);
    Open();
    ASSERT_TRUE(controller->LoadPresetFromMenu(roots.UserPresets() + "C.preset"));
    Settle();
    ASSERT_EQ(0.75, Plugin(kWet));
    CGUIImageActionButton* undo = ActionButton("Undo");
    ASSERT_TRUE(undo != nullptr);
    Click(*undo);
    ASSERT_EQ(start, Plugin(kWet));
    controller->Detach();
    wl::headless::Pump();
    Open();
    EXPECT_TRUE(controller->GetRedoAction()->IsEnabled());
    CGUIImageActionButton* redo = ActionButton("Redo");
    ASSERT_TRUE(redo != nullptr);
    Click(*redo);
    EXPECT_EQ(0.75, Plugin(kWet));
    EXPECT_STREQ("C", controller->GetPresetName());
}

// The load button of slot 3 opens the file dialog. A cancel changes nothing;
// a chosen file loads into the slot's impulse response and names the slot,
// the same file chosen again after it changed loads again; a file that does not load shows the
// loaders' box and keeps the name; a state loaded afterwards brings its own
// names, not the name of the file that failed.
TEST_F(FactorySkinTest, TheLoadButtonLoadsTheChosenFileIntoItsSlotAndNamesIt)
{
    const std::string file = roots.folder.File("hall.wav");
    WriteImpulseResponse(file);
    const std::string broken = roots.folder.File("broken.wav");
    WriteFile(broken, "not a sound file");
    Open();
    std::vector<char> chunk;
    ASSERT_TRUE(internals->GetChunk(chunk));
    const std::string initial(chunk.data());
    DataModel::ICaptureCustomProperty* response =
        internals->GetGUIConnections().GetInputCustomProperties()->GetAt(2);
    CCounter loads;
    response->GetValueChangedEvent().AddListener(&loads);
    DataModel::Objects::IConstAction* load = Objects().GetAction("load_ir3", false);
    ASSERT_NE(nullptr, load);
    DataModel::ICaptureString* name = Objects().GetString("model.slot3_file_name", false);
    ASSERT_NE(nullptr, name);
    struct Step
    {
        const char* what;
        // Rewrites the chosen file with this seed first (0: keeps it).
        unsigned rewrite;
        wl::DialogRunResult answer;
        int boxes;
        int loads;
        const char* name;
    };
    const Step steps[] = {
        {"cancelled", 0, ScriptedDialogRunner::Cancelled(), 0, 0, ""},
        {"chosen", 0, ScriptedDialogRunner::Chosen(file), 0, 1, "hall"},
        {"the same again, changed", 86, ScriptedDialogRunner::Chosen(file), 0, 2, "hall"},
        {"not loadable", 0, ScriptedDialogRunner::Chosen(broken), 1, 2, "hall"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.rewrite != 0)
            WriteImpulseResponse(file, step.rewrite);
        chooser->Script({{nullptr, step.answer, nullptr}});
        AnswerBoxes(step.boxes);
        load->Execute();
        Settle();
        EXPECT_FALSE(wl::detail::TakeMessageBoxAnswer().has_value()) << "the box was not shown";
        EXPECT_EQ(step.loads, loads.count);
        EXPECT_EQ(step.name, std::string(name->GetValue()));
    }
    EXPECT_EQ(4U, chooser->Recorded().size());
    const int before = loads.count;
    ASSERT_TRUE(internals->SetChunk(initial.c_str(), initial.size() + 1));
    Settle();
    EXPECT_GT(loads.count, before) << "the state load reached the impulse response";
    EXPECT_EQ("", std::string(name->GetValue()));
    EXPECT_EQ("", Diagnostics());
    response->GetValueChangedEvent().RemoveAllOf(&loads);
}

// The pixels of a drawer drawn at its size on a transparent bitmap three
// times as wide.
std::vector<std::uint32_t> DrawnWide(Graphics::CTextDrawer& drawer)
{
    const Core::C2DSize box = drawer.GetSize();
    Graphics::CDIBBitmap bitmap(Core::C2DSize(3 * box.width, box.height), 32);
    const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    drawer.Draw(*surface);
    surface->Flush();
    const auto* const words = static_cast<const std::uint32_t*>(bitmap.GetBits());
    return {words, words + 3 * box.width * box.height};
}

// A slot name too wide for its strip ends with "..." inside its box and
// leaves the meters beside it clear.
TEST_F(FactorySkinTest, ALongSlotNameIsShortenedWithAnEllipsisInsideItsBox)
{
    Open();
    DataModel::ICaptureString* name = Objects().GetString("model.slot1_file_name", false);
    ASSERT_NE(nullptr, name);
    CGUIStringViewer* shown = nullptr;
    for (CGUIStringViewer* viewer : Widgets<CGUIStringViewer>())
        if (viewer->GetViewer().GetString() == name)
            shown = viewer;
    ASSERT_NE(nullptr, shown);
    Graphics::CTextDrawer& drawer = shown->GetDrawer();
    const int width = drawer.GetSize().width;
    const int height = drawer.GetSize().height;
    ASSERT_GT(width, 0);

    const std::string text = "Stone Chamber with a very long tail";
    name->SetValue(text.c_str());
    Settle();
    const std::vector<std::uint32_t> fitted = DrawnWide(drawer);
    int right = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x)
            if ((fitted[y * 3 * width + x] >> 24) != 0)
                right = std::max(right, x);
    EXPECT_GE(right, 0) << "the name is drawn";
    EXPECT_LT(right, width) << "the name stays inside its box";

    std::string match;
    for (std::size_t length = text.size() - 1; length > 0 && match.empty(); --length)
    {
        const std::string candidate = text.substr(0, length) + "...";
        name->SetValue(candidate.c_str());
        Settle();
        if (DrawnWide(drawer) == fitted)
            match = candidate;
    }
    EXPECT_NE("", match) << "the name shows as a prefix followed by \"...\"";
}

// A WAV dropped on slot 4's waveform loads into slot 4 only, and its name
// shows in slot 4's strip only; the drop is an undo step, marked at once.
TEST_F(FactorySkinTest, AFileDroppedOnSlotFoursWaveformLoadsIntoSlotFour)
{
    const std::string file = roots.folder.File("plate.wav");
    WriteImpulseResponse(file);
    Open();
    DataModel::ICaptureParam* selected = Objects().GetParam("selected_slot", false);
    ASSERT_NE(nullptr, selected);
    selected->SetValue(4.0);
    Settle();
    // Slot 4's waveform is the product's output curve 5 + 10 * 3.
    const void* waveform = dynamic_cast<const void*>(Objects().GetConstCurve("dsp.output_curve35", false));
    ASSERT_NE(nullptr, waveform);
    GUI::ILightWidget* target = nullptr;
    for (DataModel::GUIWidgets::CGUICurveViewer* graph : Widgets<DataModel::GUIWidgets::CGUICurveViewer>())
        if (dynamic_cast<const void*>(graph->GetCurveViewer().GetCurve()) == waveform)
            target = graph;
    ASSERT_NE(nullptr, target);
    std::vector<std::unique_ptr<CCounter>> loads;
    Containers::IVector<DataModel::ICaptureCustomProperty>& responses =
        *internals->GetGUIConnections().GetInputCustomProperties();
    for (int slot = 0; slot < 5; ++slot)
    {
        loads.push_back(std::make_unique<CCounter>());
        responses.GetAt(slot)->GetValueChangedEvent().AddListener(loads.back().get());
    }

    const Core::C2DPoint origin = target->GetScreenPosition();
    const wl::POINT middle{static_cast<int>(origin.x + target->GetSize().width / 2),
                           static_cast<int>(origin.y + target->GetSize().height / 2)};
    const std::string list = "file://" + file + "\r\n";
    wl::headless::FakeTransfers& transfers = wl::headless::UseFakeTransfers();
    transfers.BeginExternalDrag({{"text/uri-list", std::vector<unsigned char>(list.begin(), list.end())}},
                                wl::POINT{middle.x + 1, middle.y}, wl::MK_LBUTTON, wl::DROPEFFECT_COPY);
    EXPECT_EQ(wl::DROPEFFECT_COPY, transfers.ExternalDragMove(middle, wl::MK_LBUTTON));
    EXPECT_EQ(wl::DROPEFFECT_COPY, transfers.ExternalDrop(middle, wl::MK_LBUTTON));
    Settle();
    EXPECT_TRUE(controller->IsPresetModified()) << "the mark shows with the load";
    EXPECT_TRUE(controller->GetUndoAction()->IsEnabled()) << "the load is an undo step";

    for (int slot = 1; slot <= 5; ++slot)
    {
        EXPECT_EQ(slot == 4 ? 1 : 0, loads[slot - 1]->count) << slot;
        const std::string id = "model.slot" + std::to_string(slot) + "_file_name";
        DataModel::ICaptureString* name = Objects().GetString(id.c_str(), false);
        ASSERT_NE(nullptr, name) << id;
        EXPECT_EQ(slot == 4 ? "plate" : "", std::string(name->GetValue())) << id;
        responses.GetAt(slot - 1)->GetValueChangedEvent().RemoveAllOf(loads[slot - 1].get());
    }
    EXPECT_EQ("", Diagnostics());
}

// The skin's meters show the product's private outputs: each slot's peaks,
// the ducking gain reduction and the output peaks, at rest at the floor.
TEST_F(FactorySkinTest, MetersShowThePrivateOutputs)
{
    Open();
    const auto& infos = internals->GetFilter()->GetPrivateOutputParamsInfo();
    ASSERT_EQ(30, infos.GetCount());
    DataModel::IConstCaptureParam* duck = Objects().GetConstParam("dsp.private_output25", false);
    ASSERT_NE(nullptr, duck);
    EXPECT_STREQ("Duck GR", duck->GetInfo().GetName());
    for (int slot = 1; slot <= 5; ++slot)
        for (const char* peak : {"Peak(1) ", "Peak(2) "})
            EXPECT_EQ(0.0, Meter(peak + std::to_string(slot)));
    EXPECT_EQ(0.0, Meter("Peak(1)"));
    EXPECT_EQ(0.0, Meter("Peak(2)"));
    // No reduction (0 dB at the top of the range): the reversed gain
    // reduction meter is empty.
    EXPECT_EQ(0.0, Meter("Duck GR"));
}

// With two active slots, a sine lifts the meters of those and of the output;
// the slots beyond "Count", which pass the signal as well when active, stay
// at the floor.
TEST_F(FactorySkinTest, ActiveSlotMetersRiseAndSlotsBeyondCountStayAtTheFloor)
{
    Open();
    Prepare();
    Objects().GetParam("dsp.input7", false)->SetValue(2.0);
    Settle();
    PlaySine(64);
    for (int slot = 1; slot <= 5; ++slot)
    {
        for (const char* peak : {"Peak(1) ", "Peak(2) "})
        {
            const std::string name = peak + std::to_string(slot);
            if (slot <= 2)
                EXPECT_GT(Meter(name), 0.2) << name;
            else
                EXPECT_EQ(0.0, Meter(name)) << name;
        }
    }
    EXPECT_GT(Meter("Peak(1)"), 0.2);
    EXPECT_GT(Meter("Peak(2)"), 0.2);
    EXPECT_EQ("", Diagnostics());
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
