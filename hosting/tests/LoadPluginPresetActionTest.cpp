/*
 * Runs the preset loading action against a fake presets manager and a small skin that offers a
 * plug-in property and a path string. Execute takes the path from the string and hands it to the
 * manager of the plug-in the property holds. With sync_path on, the path also flows back: the
 * manager's change event posts a command to the skin's queue, and running that queue writes the
 * manager's current path into the string. The tests run the queue by hand, so they can look at the
 * string before and after.
 */
#include "hosting/actions/CLoadPluginPresetAction.h"
#include "hosting/tests/TestValues.h"

#include "skin/model/IAppModelConnect.h"

#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureString.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/runtime/CDynamicObject.h"
#include "plugin/CPresetFolder.h"
#include "plugin/IPresetsManager.h"
#include "system/IThreadInvoker.h"

#include "system/CCriticalSection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
// A presets manager that notes the files it loads and makes each its
// current file.
class CFakePresetsManager : public virtual Plugin::IPresetsManager
{
public:
    const Containers::IVector<Plugin::IPreset>& GetFactoryPresets() override { return m_presets; }
    const Plugin::CPresetFolder& GetFactoryFolders() override { return m_folder; }
    const Containers::IVector<Plugin::IPreset>& GetUserPresets() override { return m_presets; }
    const Plugin::CPresetFolder& GetUserFolders() override { return m_folder; }
    void RescanPresets() override {}
    // The text getters return a new array and keep no pointer to it, so the receiver owns it and
    // has to free it with delete[].
    char* GetPresetName() override { return Copy(""); }
    char* GetPresetFilePath() override { return Copy(current.c_str()); }
    int GetCurrentPresetIndex() override { return -1; }
    bool LoadPreviousPreset() override { return false; }
    bool LoadNextPreset() override { return false; }
    Core::IEventProvider& GetPresetChangedEvent() override { return changed; }
    // Changes the path without announcing it, so a test can pick the moment and the thread of the
    // notification itself.
    void SetPresetFilePath(const char* path) override { current = path; }
    bool SavePreset(const char*, const char*) override { return false; }
    // The current path is set before the event fires, so a listener that asks for it gets the file
    // just loaded.
    bool LoadPresetFile(const char* path, const char* context) override
    {
        loaded.push_back(path);
        EXPECT_EQ(context, nullptr);
        current = path;
        changed.Notify();
        return true;
    }
    bool SaveAsUserDefault() override { return false; }
    bool LoadDefault() override { return false; }
    void ClearUserDefault() override {}
    Core::ILock& GetPresetsLock() override { return m_lock; }

    std::string current;
    std::vector<std::string> loaded;
    Core::CEventProvider changed;

private:
    static char* Copy(const char* text)
    {
        char* copy = new char[std::strlen(text) + 1];
        std::strcpy(copy, text);
        return copy;
    }

    CEmptyList<Plugin::IPreset> m_presets;
    System::CCriticalSection m_lock;
    Plugin::CPresetFolder m_folder;
};

// Queues what is posted until the test runs it.
class CPresetQueueInvoker : public virtual System::IThreadInvoker
{
public:
    // Runs what is left in the queue, so commands that were posted with deleteAfter are still
    // deleted.
    ~CPresetQueueInvoker() override { Run(); }
    bool InvokeSync(Core::ICommand* command, bool deleteAfter) override
    {
        command->Execute();
        if (deleteAfter)
        {
            delete command;
        }
        return true;
    }
    // Takes the lock because one test posts from a second thread while the queue belongs to the
    // test's own thread.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_queue.emplace_back(command, deleteAfter);
        return true;
    }
    // Answers true on every thread, so in these tests only the queue keeps work back for the GUI
    // thread.
    bool IsCurrentThread() override { return true; }
    void Run()
    {
        // The queue is swapped out under the lock and run without it. A command may then post
        // another one without locking the mutex twice, and what it posts waits for the next Run.
        std::deque<std::pair<Core::ICommand*, bool>> queue;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            queue.swap(m_queue);
        }
        for (const auto& [command, deleteAfter] : queue)
        {
            command->Execute();
            if (deleteAfter)
            {
                delete command;
            }
        }
    }

private:
    std::mutex m_lock;
    std::deque<std::pair<Core::ICommand*, bool>> m_queue;
};

class CPresetSkin : public virtual AppEngine::IAppModelConnect
{
public:
    // Each object is entered under the interface type named in its cast, since Add derives the
    // type id from it. The names are the ones CreatePresetAction passes to the action.
    CPresetSkin()
    {
        Add("plugin", static_cast<DataModel::IConstCaptureCustomProperty*>(&plugin));
        Add("path", static_cast<DataModel::ICaptureString*>(&path));
    }
    // A plug-in with a presets manager when manager is set.
    void Hold(Plugin::IPresetsManager* manager)
    {
        CFakePlugin* fake = nullptr;
        const auto value = MakeValue(record, &fake);
        // The manager is put in before the value is set, so whoever reacts to the property change
        // already finds it there.
        fake->presetsManager = manager;
        plugin.SetValue(*value);
    }
    // An unknown name gives nullptr; a found object stays the property of the skin.
    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        for (auto& [name, object] : m_objects)
        {
            if (name == identifier)
            {
                return object.get();
            }
        }
        return nullptr;
    }
    System::IThreadInvoker* GetThreadInvoker() override { return &invoker; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    CPresetQueueInvoker invoker;
    CFakeRecord record;
    DataModel::Objects::CCaptureCustomProperty plugin;
    DataModel::Objects::CCaptureString path;

private:
    template <class I> void Add(const char* name, I* view)
    {
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddView(view, false, Runtime::TTypeIdentity<I>::Id);
        m_objects.emplace_back(name, std::move(object));
    }

    std::vector<std::pair<std::string, std::unique_ptr<Runtime::CDynamicObject>>> m_objects;
};

// Builds the action through its factory from text attributes, as a skin would, and takes ownership
// of the raw pointer that CreateAction returns.
std::unique_ptr<AppEngine::ICustomAction> CreatePresetAction(bool syncPath)
{
    Containers::CNamedAttributes attributes;
    attributes.SetAttribute("plugin_property_id", "plugin");
    attributes.SetAttribute("preset_path_string_id", "path");
    attributes.SetAttribute("sync_path", syncPath ? "true" : "false");
    return std::unique_ptr<AppEngine::ICustomAction>(
        CLoadPluginPresetActionFactory().CreateAction(attributes));
}

TEST(LoadPluginPresetAction, LoadsIntoAPluginWithAPresetsManagerAndThePathFollowsItOnTheGUIThread)
{
    // The manager is declared first and so outlives the skin and the action, which listen to it or
    // hold it.
    CFakePresetsManager manager;
    manager.current = "/presets/start.preset";
    CPresetSkin skin;
    skin.Hold(&manager);
    const auto action = CreatePresetAction(true);
    ASSERT_TRUE(action->Connect(skin));
    // Connecting already brings the manager's path into the string; no queue has to run for that.
    EXPECT_STREQ(skin.path.GetValue(), "/presets/start.preset");

    skin.path.SetValue("/presets/hall.preset");
    action->Execute();
    EXPECT_EQ(manager.loaded, std::vector<std::string>{"/presets/hall.preset"});

    // A change announced on another thread reaches the string only on the GUI thread.
    std::thread([&] { manager.SetPresetFilePath("/presets/room.preset"), manager.changed.Notify(); }).join();
    // The other thread has been joined, so its notification is surely posted, yet the string keeps
    // the old path until the queue runs.
    EXPECT_STREQ(skin.path.GetValue(), "/presets/hall.preset");
    skin.invoker.Run();
    EXPECT_STREQ(skin.path.GetValue(), "/presets/room.preset");

    // A plug-in without presets manager: nothing is loaded or followed.
    skin.Hold(nullptr);
    skin.path.SetValue("/presets/plate.preset");
    action->Execute();
    // The first manager is no longer the plug-in's, so its event must not reach the string any
    // more. The load count stays at the one load from before.
    manager.changed.Notify();
    skin.invoker.Run();
    EXPECT_EQ(manager.loaded.size(), 1u);
    EXPECT_STREQ(skin.path.GetValue(), "/presets/plate.preset");
}

TEST(LoadPluginPresetAction, APathSyncQueuedWhenTheActionGoesDoesNothing)
{
    CFakePresetsManager manager;
    CPresetSkin skin;
    skin.Hold(&manager);
    auto action = CreatePresetAction(true);
    ASSERT_TRUE(action->Connect(skin));
    // The string and the manager hold different paths, so a sync that still ran would show in the
    // string.
    skin.path.SetValue("/kept");
    manager.SetPresetFilePath("/presets/room.preset");
    manager.changed.Notify();
    // The action goes while its sync is still queued; the queued command must notice this and
    // leave the string alone.
    action.reset();
    skin.invoker.Run();
    EXPECT_STREQ(skin.path.GetValue(), "/kept");
    // Checks that the action took its listener off the event, since a listener left behind would
    // be called after its deletion.
    manager.changed.Notify();
}

TEST(LoadPluginPresetAction, WithoutSyncThePathIsLeftAlone)
{
    CFakePresetsManager manager;
    manager.current = "/presets/start.preset";
    CPresetSkin skin;
    skin.Hold(&manager);
    const auto action = CreatePresetAction(false);
    ASSERT_TRUE(action->Connect(skin));
    // The manager has a current file, but without sync it is not copied, neither on connecting nor
    // after a load.
    EXPECT_STREQ(skin.path.GetValue(), "");
    skin.path.SetValue("/presets/hall.preset");
    action->Execute();
    skin.invoker.Run();
    EXPECT_EQ(manager.loaded, std::vector<std::string>{"/presets/hall.preset"});
    EXPECT_STREQ(skin.path.GetValue(), "/presets/hall.preset");
    // An empty path is not passed to the manager, so the number of loads stays 1.
    skin.path.SetValue("");
    action->Execute();
    EXPECT_EQ(manager.loaded.size(), 1u);
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
