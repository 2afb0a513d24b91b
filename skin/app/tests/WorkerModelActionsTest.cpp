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
    ~WorkerModelActionsTest() override { model.ClearAll(); }

    // The worker model file holds the body; the host requires the worker's
    // objects of the ids.
    void LoadWorker(const std::string& workerBody, const std::vector<std::string>& ids)
    {
        std::string local;
        std::string published;
        for (const std::string& id : ids)
        {
            local += id + ";";
            published += "w." + id + ";";
        }
        WriteFile(modelFolder.File("worker.model"),
                  "<MODEL>" + workerBody + "<REQUIRED_OBJECTS object_ids='" + local + "'/></MODEL>");
        ASSERT_TRUE(LoadModel("<WORKER_MODEL id='w' src='worker.model'/><REQUIRED_OBJECTS object_ids='" +
                              published + "'/>"));
    }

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
    fs::create_directory_symlink(outside.Path(), data.File("link"));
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

    for (const char* id : {"w.outside", "w.linked", "w.read_only", "w.inside"})
    {
        Run(id);
    }
    EXPECT_NE(ReadFile(data.File("saved.obj")).find("worker text"), std::string::npos);
    EXPECT_TRUE(Entries(outside.Path()).empty());
    EXPECT_TRUE(Entries(files.Path()).empty());
    std::vector<std::string> written = Entries(data.Path());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"link", "saved.obj"}));
}

TEST_F(WorkerModelActionsTest, SavedObjectLoadsBackInsideTheWorker)
{
    LoadWorker("<STRING id='s' default='worker text'/><STRING id='t' default='unchanged'/>"
               "<ACTION id='save' type='SaveObject' object_id='s' file_path='" +
                   data.File("saved.obj") +
                   "'/>"
                   "<ACTION id='load' type='LoadObject' object_id='t' file_path='" +
                   data.File("saved.obj") + "'/>",
               {"save", "load", "t"});

    Run("w.save");
    Run("w.load");
    ASSERT_NE(String("w.t"), nullptr);
    EXPECT_EQ(Text("w.t"), "worker text");
}
} // namespace
} // namespace Orvik::AppEngine::Testing
