/*
 * Exercises the choice among several plug-ins in one file and the message shown when a plug-in
 * fails to load. Fake factories that count their living instances go into SelectShellPlugin, which
 * returns a clone that the caller owns, or nullptr. Where a dialog opens, the fixture has posted a
 * message to the owner window beforehand; the dialog's own message loop delivers it, and the
 * handler then presses a button. After each selection the instance count tells whether the clones
 * not chosen were deleted.
 */
#include "hosting/CAudioPluginPropertyValue.h"

#include "foundation/containers/IIterator.h"
#include "gui/tests/GuiTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Activation.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dialogs/MessageBox.h"
#include "windowing/headless/MessageBoxAutoAnswer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
// A factory that is only a name. Both constructors raise live and the destructor lowers it, so
// live also counts clones; as it is shared by all tests, each one must free what it gets.
class CNamedFactory : public virtual IAudioPluginPropertyValueFactory
{
public:
    explicit CNamedFactory(std::string name) : m_name(std::move(name)) { ++live; }
    CNamedFactory(const CNamedFactory& other) : IAudioPluginPropertyValueFactory(), m_name(other.m_name)
    {
        ++live;
    }
    ~CNamedFactory() override { --live; }
    const char* GetName() const override { return m_name.c_str(); }
    IAudioPluginPropertyValue* CreateValue() override { return nullptr; }
    IAudioPluginPropertyValueFactory* Clone() const override { return new CNamedFactory(*this); }

    static inline int live = 0;

private:
    std::string m_name;
};

// Walks over factories it owns. GetValue does not check the position, so it may be called only
// while IsDone is false.
class CFactories : public virtual Containers::IIterator<IAudioPluginPropertyValueFactory>
{
public:
    explicit CFactories(const std::vector<const char*>& names)
    {
        for (const char* name : names)
        {
            m_factories.push_back(std::make_unique<CNamedFactory>(name));
        }
    }
    bool IsDone() const override { return m_position >= m_factories.size(); }
    void End() override { m_position = m_factories.size(); }
    void Reset() override { m_position = 0; }
    void Next() override { ++m_position; }
    const IAudioPluginPropertyValueFactory* GetValue() const override
    {
        return m_factories[m_position].get();
    }
    IAudioPluginPropertyValueFactory* GetValue() override { return m_factories[m_position].get(); }

private:
    std::vector<std::unique_ptr<CNamedFactory>> m_factories;
    std::size_t m_position = 0;
};

// Searches the children and, below each of them, its own children, since a button may sit deeper
// than the top level of the dialog. It returns nullptr if no caption matches; captions are
// compared up to 63 characters, the size of the buffer less its terminator.
wl::HWND FindButton(wl::HWND parent, const char* caption)
{
    for (wl::HWND child = wl::GetWindow(parent, wl::GW_CHILD); child != nullptr;
         child = wl::GetWindow(child, wl::GW_HWNDNEXT))
    {
        char text[64] = {};
        wl::GetWindowText(child, text, sizeof(text));
        if (std::string(text) == caption)
        {
            return child;
        }
        if (const wl::HWND inner = FindButton(child, caption))
        {
            return inner;
        }
    }
    return nullptr;
}

class LoaderDialogs : public GUI::Testing::GuiTest
{
protected:
    static constexpr wl::UINT kInsideDialog = wl::WM_APP + 12;

    void SetUp() override
    {
        GuiTest::SetUp();
        owner = CreateTopLevel(100, 100, 600, 400);
    }

    // Runs the selection with the button pressed inside the dialog; the
    // dialog's title is kept.
    IAudioPluginPropertyValueFactory* Select(CFactories& factories, const char* button)
    {
        SetProcedure(
            [this, button](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam,
                           wl::LPARAM lParam) -> wl::LRESULT
            {
                if (hwnd == owner && message == kInsideDialog)
                {
                    // The handler runs inside the dialog's message loop, where the active window
                    // is the dialog itself.
                    const wl::HWND dialog = wl::GetActiveWindow();
                    char text[128] = {};
                    wl::GetWindowText(dialog, text, sizeof(text));
                    title = text;
                    // The click is posted, not sent, so this handler has returned before the
                    // button closes the dialog.
                    wl::PostMessage(FindButton(dialog, button), wl::BM_CLICK, 0, 0);
                    return 0;
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
        // Has to be posted before the selection starts, because SelectShellPlugin does not return
        // until the dialog is closed.
        wl::PostMessage(owner, kInsideDialog, 0, 0);
        return CAudioPluginPropertyValue::SelectShellPlugin(owner, factories, "VST");
    }

    wl::HWND owner = nullptr;
    std::string title;
};

TEST_F(LoaderDialogs, NoneOrOnePluginNeedsNoDialog)
{
    CFactories none({});
    EXPECT_EQ(CAudioPluginPropertyValue::SelectShellPlugin(owner, none, "VST"), nullptr);
    // A single plug-in is chosen without asking, but it is still returned as a clone. Once that is
    // deleted only the original counts, so live is 1.
    CFactories one({"Only"});
    std::unique_ptr<IAudioPluginPropertyValueFactory> chosen(
        CAudioPluginPropertyValue::SelectShellPlugin(owner, one, "VST"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->GetName(), "Only");
    chosen.reset();
    EXPECT_EQ(CNamedFactory::live, 1);
}

TEST_F(LoaderDialogs, TheDialogAnswersTheChosenPluginAndCancelAnswersNone)
{
    CFactories three({"First", "Second", "Third"});
    // Cancel must delete all clones made for the dialog and leaves the three originals.
    EXPECT_EQ(Select(three, "Cancel"), nullptr);
    EXPECT_EQ(CNamedFactory::live, 3) << "every clone is deleted";
    EXPECT_EQ(title, "VST Plug-In Shell - Select");

    // The same iterator goes in a second time and nothing here resets it, so the selection has to
    // start at its beginning by itself.
    std::unique_ptr<IAudioPluginPropertyValueFactory> chosen(Select(three, "Ok"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->GetName(), "First") << "the first one is selected";
    // Three originals and the one clone that the caller now owns.
    EXPECT_EQ(CNamedFactory::live, 4);
}

TEST_F(LoaderDialogs, TheLoadErrorNamesThePathAndTheKind)
{
    EXPECT_EQ(
        CAudioPluginPropertyValue::LoadErrorText("/plugins/Echo.so", "VST3"),
        "Could not load \"/plugins/Echo.so\"\n\nPlease check that this is a compatible 64-bit Intel VST3 "
        "plug-in.");
    // The answer is set up before the message box opens, as the call below would otherwise wait
    // for a user to press the button.
    wl::headless::AutoAnswerMessageBox(wl::IDOK);
    CAudioPluginPropertyValue::ShowLoadError(nullptr, "/plugins/Echo.so", "VST");
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
