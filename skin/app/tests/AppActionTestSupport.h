#pragma once

#include "gui/controls/tests/DialogTestFixture.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstAction.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/FindTypedObject.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"
#include "skin/parser/tests/SkinParserTestSupport.h"
#include "skin/ui/GUIActionFactories.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"
#include "testsupport/CTempFolder.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
// A model built from a model file with the GUI action types registered, on
// the headless layer with a scripted dialog program. The model may write in
// the data folder and read the files folder; the model file itself lies in
// neither.
class AppActionTest : public GUI::Testing::DialogTest
{
protected:
    AppActionTest() : model(&timers, &invoker, nullptr, &log), parser(&log)
    {
        factory = std::make_unique<CSkinModelFactory>(&log, &parser, &model, nullptr);
        factory->SetScriptEngineFactory(&engines);
        GUIActions::RegisterGUIActionFactories(*factory);
        folders.AddWriteFolder(data.Path().c_str());
        folders.AddReadFolder(files.Path().c_str());
        model.SetAllowedFolders(folders);
    }

    // Loads the body wrapped in MODEL, every object built; errors in the log
    // fail the test unless they are expected.
    bool LoadModel(const std::string& body, bool expectErrors = false)
    {
        const std::string path = modelFolder.File("test.model");
        std::ofstream(path, std::ios::binary) << "<MODEL>" << body << "</MODEL>";
        const bool loaded = factory->ParseModelFile(path.c_str(), false);
        for (const CRecordingLog::Entry& entry : log.entries)
        {
            if (entry.level == 0 && !expectErrors)
            {
                ADD_FAILURE() << entry.text;
            }
        }
        return loaded;
    }

    static std::string WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // "p" saved at the value through the action "save" (which writes the
    // file "path" names), its file then moved where the model may not read;
    // afterwards "p" is 1 and "path" names the moved file, whose path this
    // answers.
    std::string SaveOutsideTheFolders(double value)
    {
        Param("p")->SetValue(value);
        String("path")->SetValue(data.File("p.obj").c_str());
        Run("save");
        const std::string outside = modelFolder.File("p.obj");
        std::rename(data.File("p.obj").c_str(), outside.c_str());
        Param("p")->SetValue(1);
        String("path")->SetValue(outside.c_str());
        return outside;
    }

    template <class I> I* Find(const char* id) const
    {
        return FindTypedObject<I>(*model.GetObjectsDictionary(), id, nullptr, "");
    }
    DataModel::ICaptureParam* Param(const char* id) const { return Find<DataModel::ICaptureParam>(id); }
    DataModel::ICaptureString* String(const char* id) const { return Find<DataModel::ICaptureString>(id); }
    std::string Text(const char* id) const
    {
        const char* value = String(id)->GetValue();
        return value != nullptr ? value : "";
    }
    void Run(const char* id) const
    {
        auto* action = Find<DataModel::Objects::IConstAction>(id);
        ASSERT_NE(action, nullptr) << id;
        action->Execute();
    }
    bool Logged(const std::string& text) const
    {
        for (const CRecordingLog::Entry& entry : log.entries)
        {
            if (entry.text == text)
            {
                return true;
            }
        }
        return false;
    }

    TestSupport::CTempFolder data;
    TestSupport::CTempFolder files;
    TestSupport::CTempFolder modelFolder;
    System::CAllowedFolders folders;
    CRecordingLog log;
    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    CFakeAppScriptEngineFactory engines;
    CSkinModel model;
    CSkinParser parser;
    std::unique_ptr<CSkinModelFactory> factory;
};
} // namespace Orvik::AppEngine::Testing
