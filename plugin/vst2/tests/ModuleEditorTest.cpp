/*
 * Drives the module's editor through the test host: its size before opening, repeated opening and
 * closing, and resizing when the skin zoom changes. The zoom is changed from outside by editing
 * the saved state as text and loading it back. IdleEditor gives the editor its turns to act, so
 * tests call it before they check the results.
 */
#include "plugin/vst2/tests/ModuleFixture.h"

#include "plugin/vst2/abi/ERect.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace OrvikExt::VSTPlugin::Tests
{
namespace ModuleEditor
{
constexpr int kSkinWidth = kTestSkinWidth;
constexpr int kSkinHeight = kTestSkinHeight;

class ModuleEditorTest : public ModuleFixture
{
protected:
    std::pair<int, int> EditorSize()
    {
        int width = 0;
        int height = 0;
        EXPECT_TRUE(m_host.GetEditorRect(width, height));
        return {width, height};
    }

    // The state with the GUI record's zoom replaced.
    std::vector<char> ChunkWithZoom(const std::string& zoom)
    {
        std::vector<char> chunk = m_host.GetChunk();
        std::string text(chunk.begin(), chunk.end());
        const std::size_t key = text.find("skinZoom");
        EXPECT_NE(key, std::string::npos) << text;
        if (key == std::string::npos)
            return chunk;
        const std::size_t open = text.find('"', key);
        const std::size_t close = text.find('"', open + 1);
        text.replace(open + 1, close - open - 1, zoom);
        return {text.begin(), text.end()};
    }
};

TEST_F(ModuleEditorTest, TheEffectHasAnEditorThatReportsTheSkinsSizeBeforeOpen)
{
    EXPECT_NE(m_host.GetEffect()->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(m_host.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->right, kSkinWidth);
    EXPECT_EQ(rect->bottom, kSkinHeight);
}

TEST_F(ModuleEditorTest, OpenCloseAndOpenAgainThenCloseTheEffectWithTheEditorOpen)
{
    m_host.Resume(48000.0f, 256);
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_TRUE(m_host.OpenEditor(0x200001));
        for (int i = 0; i < 5; ++i)
            m_host.IdleEditor();
        EXPECT_EQ(EditorSize(), std::make_pair(kSkinWidth, kSkinHeight));
        m_host.CloseEditor();
    }
    // This editor is not closed here, so the effect is torn down with it open.
    EXPECT_TRUE(m_host.OpenEditor(0x200001));
    // The audio runs on with the editor open.
    std::thread audio(
        [&] {
            m_host.Process({std::vector<float>(1024, 0.25f), std::vector<float>(1024, 0.25f)});
        });
    audio.join();
    m_host.IdleEditor();
}

TEST_F(ModuleEditorTest, AZoomChangeAsksTheHostForTheNewSizeAcceptedOrNot)
{
    // The order matters because the state carries over: the first round goes from 1 to 1.5, the
    // second back to 1, so both are real changes.
    for (bool accept : {true, false})
    {
        SCOPED_TRACE(accept);
        std::vector<std::pair<int, int>> asked;
        m_host.SetSizeWindowHandler(
            [&](int width, int height)
            {
                asked.emplace_back(width, height);
                return accept;
            });
        ASSERT_TRUE(m_host.OpenEditor(0x200001));
        m_host.IdleEditor();
        ASSERT_TRUE(m_host.SetChunk(ChunkWithZoom(accept ? "1.5" : "1")));
        for (int i = 0; i < 10; ++i)
            m_host.IdleEditor();
        // Multiplying before dividing keeps the half: 3 / 2 alone would be 1 in integers.
        const std::pair<int, int> size = accept ? std::make_pair(kSkinWidth * 3 / 2, kSkinHeight * 3 / 2)
                                                : std::make_pair(kSkinWidth, kSkinHeight);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), size);
        // The editor reports the new size even when the host refused the request.
        EXPECT_EQ(EditorSize(), size);
        m_host.CloseEditor();
    }
}
} // namespace ModuleEditor
} // namespace OrvikExt::VSTPlugin::Tests
