#pragma once

#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"
#include "skin/model/IAppModelConnect.h"
#include "system/CAllowedFolders.h"

#include "datamodel/ICollection.h"
#include "datamodel/objects/IConstAction.h"
#include "foundation/containers/IConstNamedAttributes.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// "Record": an action that appends its "name" to a shared list when it runs.
class CRecordAction : public CBaseCustomAction
{
public:
    CRecordAction(std::vector<std::string>& runs, std::string name) : m_runs(runs), m_name(std::move(name)) {}
    bool Connect(IAppModelConnect&) override { return true; }
    void Disconnect() override {}
    void Execute() override { m_runs.push_back(m_name); }

private:
    std::vector<std::string>& m_runs;
    std::string m_name;
};

class CRecordActionFactory : public CBaseCustomActionFactory
{
public:
    explicit CRecordActionFactory(std::vector<std::string>& runs) : m_runs(runs) {}
    ICustomActionFactory* Clone() const override { return new CRecordActionFactory(m_runs); }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
    {
        const char* name = attributes.GetValue("name");
        return new CRecordAction(m_runs, name != nullptr ? name : "");
    }

private:
    std::vector<std::string>& m_runs;
};

// Writes the file (and its folders) below the root.
inline std::string WriteFile(const std::string& root, const std::string& relative, const std::string& content)
{
    const std::filesystem::path path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

// A connection context over the model of a test, for actions that a test
// creates and connects itself.
class CModelConnect : public IAppModelConnect
{
public:
    CModelConnect(ISkinModel& model, System::IThreadInvoker& invoker) : m_model(model), m_invoker(invoker) {}
    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        return m_model.GetObjectsDictionary()->Find(identifier);
    }
    System::IThreadInvoker* GetThreadInvoker() override { return &m_invoker; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }
    const System::CAllowedFolders& GetAllowedFolders() override { return folders; }

    System::CAllowedFolders folders;

private:
    ISkinModel& m_model;
    System::IThreadInvoker& m_invoker;
};

// A model built from a file the test writes, with the engine's model action
// types in the factory's built-in table and "Record" as an application
// action type.
class ModelActionTest : public SkinModelFactoryTest
{
protected:
    ModelActionTest()
    {
        EXPECT_TRUE(factory->AddCustomActionFactory("Record", new CRecordActionFactory(runs), true));
    }

    // Loads "<MODEL>" + body + "</MODEL>" with the pre-parse.
    bool LoadModel(const std::string& body) { return Load("<MODEL>" + body + "</MODEL>", true); }
    DataModel::Objects::IConstAction* Action(const char* id) const
    {
        return model.GetObjectsDictionary()->GetAction(id, false);
    }
    bool Run(const char* id) const
    {
        DataModel::Objects::IConstAction* action = Action(id);
        if (action == nullptr)
            return false;
        action->Execute();
        return true;
    }
    // The number of error entries that hold the text.
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const CRecordingLog::Entry& entry : log.entries)
            count += entry.level == kError && entry.text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::string Text(const char* id) const
    {
        DataModel::ICaptureString* string = String(id);
        return string != nullptr && string->GetValue() != nullptr ? string->GetValue() : "";
    }
    double Value(const char* id) const
    {
        DataModel::ICaptureParam* param = Param(id);
        return param != nullptr ? param->GetValue() : -1234.0;
    }
    DataModel::ICollection* Collection(const char* id) const
    {
        return static_cast<DataModel::ICollection*>(model.GetObjectsDictionary()->Find(id)->GetInterface(
            Runtime::TTypeIdentity<DataModel::ICollection>::Id));
    }

    // Lets the model's actions read the folder; before the model loads.
    void AllowReading(const std::string& folder)
    {
        allowed.AddReadFolder(folder.c_str());
        model.SetAllowedFolders(allowed);
    }

    std::vector<std::string> runs;
    System::CAllowedFolders allowed;
};
} // namespace Orvik::AppEngine::Testing
