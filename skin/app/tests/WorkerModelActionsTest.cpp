/*
 * Runs save and load actions inside a worker model and checks that folder limits, logging and
 * teardown are governed by the host model. HostOf writes the worker's file and builds the host
 * text that refers to it, LoadWorker loads that text, and the tests then run the actions by their
 * published names with the prefix "w.". What the worker reports is queued in the invoker and
 * reaches the log only when a test drains it, so the place of Drain in a test matters.
 */
#include "skin/app/tests/AppActionTestSupport.h"

#include "skin/parser/skinmodel/ISkinModel.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
namespace fs = std::filesystem;

// A worker model declared by the host model: its application actions come
// from the host's factory and write with the host's folders.
class WorkerModelActionsTest : public AppActionTest
{
protected:
    // A derived destructor runs before the base class members are destroyed, so the worker is gone
    // while the log and the invoker it reports to still exist.
    ~WorkerModelActionsTest() override { model.ClearAll(); }

    // Writes the worker model file with the body and returns the host's
    // body, which requires the worker's objects of the ids.
    std::string HostOf(const std::string& workerBody, const std::vector<std::string>& ids)
    {
        // The worker lists its ids plainly and the host lists them with the worker's id in front:
        // {"save", "t"} gives "save;t;" and "w.save;w.t;".
        std::string local;
        std::string published;
        for (const std::string& id : ids)
        {
            local += id + ";";
            published += "w." + id + ";";
        }
        // The file has to be on disk before the host text is loaded, because the host finds the
        // worker through its src attribute.
        WriteFile(modelFolder.File("worker.model"),
                  "<MODEL>" + workerBody + "<REQUIRED_OBJECTS object_ids='" + local + "'/></MODEL>");
        return "<WORKER_MODEL id='w' src='worker.model'/><REQUIRED_OBJECTS object_ids='" + published + "'/>";
    }

    void LoadWorker(const std::string& workerBody, const std::vector<std::string>& ids)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function returning void.
        ASSERT_TRUE(LoadModel(HostOf(workerBody, ids)));
    }

    // Names come in the unspecified order of directory_iterator, so compare them sorted. A
    // symbolic link is listed under its own name and not followed.
    static std::vector<std::string> Entries(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(WorkerModelActionsTest, SaveObjectWritesOnlyInsideTheHostsWriteFolders)
{
    TestSupport::CTempFolder outside;
    // The link lies inside the write folder but leads out of it, so a check of the path text alone
    // would let data/link/saved.obj through.
    fs::create_directory_symlink(outside.Path(), data.File("link"));
    // Four actions save the same string and differ only in the path: in the write folder, outside
    // it, through the link, and in a folder that may only be read.
    LoadWorker("<STRING id='s' default='worker text'/>"
               "<ACTION id='inside' type='SaveObject' object_id='s' file_path='" +
                   data.File("saved.obj") +
                   "'/>"
                   "<ACTION id='outside' type='SaveObject' object_id='s' file_path='" +
                   outside.File("saved.obj") +
                   "'/>"
                   "<ACTION id='linked' type='SaveObject' object_id='s' file_path='" +
                   data.File("link/saved.obj") +
                   "'/>"
                   "<ACTION id='read_only' type='SaveObject' object_id='s' file_path='" +
                   files.File("saved.obj") + "'/>",
               {"inside", "outside", "linked", "read_only"});

    // The permitted save runs last, which also shows that three refused ones do not keep the
    // worker from saving.
    for (const char* id : {"w.outside", "w.linked", "w.read_only", "w.inside"})
    {
        Run(id);
    }
    EXPECT_NE(ReadFile(data.File("saved.obj")).find("worker text"), std::string::npos);
    // Covers two of the refused saves at once, since the linked path ends in this folder too.
    EXPECT_TRUE(Entries(outside.Path()).empty());
    EXPECT_TRUE(Entries(files.Path()).empty());
    std::vector<std::string> written = Entries(data.Path());
    std::sort(written.begin(), written.end());
    // The link was put there by the test itself, so saved.obj is the only file the actions added.
    EXPECT_EQ(written, (std::vector<std::string>{"link", "saved.obj"}));
}

TEST_F(WorkerModelActionsTest, SavedObjectLoadsBackInsideTheWorker)
{
    // Saving from s and loading into t, which starts with another text, proves that the value came
    // from the file and was not simply still there.
    LoadWorker("<STRING id='s' default='worker text'/><STRING id='t' default='unchanged'/>"
               "<ACTION id='save' type='SaveObject' object_id='s' file_path='" +
                   data.File("saved.obj") +
                   "'/>"
                   "<ACTION id='load' type='LoadObject' object_id='t' file_path='" +
                   data.File("saved.obj") + "'/>",
               {"save", "load", "t"});

    // The save must come first, as the load reads the file it writes.
    Run("w.save");
    Run("w.load");
    ASSERT_NE(String("w.t"), nullptr);
    EXPECT_EQ(Text("w.t"), "worker text");
}

// The test's thread stands for the GUI thread: it waits in the proxy's
// synchronous call while the action runs on the worker's thread, and gets
// the worker's messages posted to it.
TEST_F(WorkerModelActionsTest, FailedLoadsInAWorkerAreLoggedOnTheHostsThreadAndOpenNoBox)
{
    // The two loads fail for different reasons: foreign.obj exists but lies outside the host's
    // folders, while missing.obj would be in a permitted folder but does not exist.
    TestSupport::CTempFolder outside;
    const std::string foreign = WriteFile(outside.File("foreign.obj"), "anything");
    const std::string missing = data.File("missing.obj");
    LoadWorker("<STRING id='t' default='unchanged'/>"
               "<ACTION id='missing' type='LoadObject' object_id='t' file_path='" +
                   missing +
                   "'/>"
                   "<ACTION id='foreign' type='LoadObject' object_id='t' file_path='" +
                   foreign + "'/>",
               {"missing", "foreign", "t"});

    Run("w.missing");
    Run("w.foreign");
    EXPECT_FALSE(Logged("Could not load data from file " + missing + "."))
        << "the message waits for the host's thread";
    // Runs the posted messages on this thread; only now may they appear in the log.
    invoker.Drain();
    EXPECT_TRUE(Logged("Could not load data from file " + missing + "."));
    EXPECT_TRUE(Logged("Could not load data from file " + foreign + "."));
    EXPECT_EQ(Boxes("Load File Error"), 0);
    // A failed load must leave the object's old value in place.
    EXPECT_EQ(Text("w.t"), "unchanged");
}

TEST_F(WorkerModelActionsTest, MessagesStillQueuedWhenTheWorkerGoesAreDropped)
{
    LoadWorker("<STRING id='t' default='unchanged'/>"
               "<ACTION id='missing' type='LoadObject' object_id='t' file_path='" +
                   data.File("missing.obj") + "'/>",
               {"missing", "t"});
    // Leaves the failure message in the queue, as nothing drains it yet.
    Run("w.missing");
    model.ClearAll();
    // Counted after ClearAll, so that entries made by the teardown itself are not mistaken for the
    // dropped message.
    const std::size_t before = log.entries.size();
    invoker.Drain();
    EXPECT_EQ(log.entries.size(), before);
}

TEST_F(WorkerModelActionsTest, ActionTypesShowingUserInterfaceDoNotBuildInAWorker)
{
    const char* const types[] = {"DisplayFileOpenDialog",
                                 "DisplayFileSaveDialog",
                                 "DisplayFolderSelectDialog",
                                 "DisplayMessageBox",
                                 "DisplayObjectLoadDialog",
                                 "DisplayObjectSaveDialog",
                                 "CopyObject",
                                 "PasteObject"};
    // One body serves all the types: each action names the same string both as its object and as
    // its file path string.
    for (const char* type : types)
    {
        SCOPED_TRACE(type);
        // Each round starts with an empty model and log, so a message left from the previous type
        // cannot satisfy the check.
        model.ClearAll();
        log.entries.clear();
        EXPECT_FALSE(LoadModel(HostOf(std::string("<STRING id='s'/><ACTION id='a' type='") + type +
                                          "' object_id='s' file_path_string_id='s'/>",
                                      {"a", "s"}),
                               true));
        EXPECT_TRUE(Logged(std::string("Cannot create action of type ") + type +
                           ": it shows user interface and cannot run in a worker model."));
        // A refused action must not be published under its name either.
        EXPECT_EQ(Find<DataModel::Objects::IConstAction>("w.a"), nullptr);
    }
}
} // namespace
} // namespace Orvik::AppEngine::Testing
