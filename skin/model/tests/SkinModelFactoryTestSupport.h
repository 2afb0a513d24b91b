/*
 * Gives the factory tests a complete setting: documents are written to a temporary folder, parsed
 * by the factory into the model, and then examined through the model's dictionary and the recorded
 * log. Load always uses the same file name, so each call overwrites the previous document, but it
 * clears neither the model nor the log itself. Tests that need a fresh start call ClearAll, empty
 * the log entries or make a new factory.
 */
#pragma once

#include "skin/model/CSkinModelFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"
#include "skin/parser/tests/SkinParserTestSupport.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
// A model, its parser and a factory over both, with a recording log, the
// fake script engine and a folder for the model files a test writes.
class SkinModelFactoryTest : public ::testing::Test
{
protected:
    SkinModelFactoryTest() : model(&timers, &invoker, nullptr, &log), parser(&log) { MakeFactory(nullptr); }

    void MakeFactory(ISkinModel* parent)
    {
        // The old factory is destroyed before its successor is built over the same parser and
        // model.
        factory.reset();
        factory = std::make_unique<CSkinModelFactory>(&log, &parser, &model, parent);
        // A new factory starts with the fake engines again, so a test that wants another engine
        // factory must set it after this call.
        factory->SetScriptEngineFactory(&engines);
    }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = folder.File(name);
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the path is handed to the parser.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Writes the document and loads it, with or without the pre-parse.
    bool Load(const std::string& text, bool preParse)
    {
        return factory->ParseModelFile(Write("model.model", text).c_str(), preParse);
    }

    bool Exists(const char* id) const { return model.GetObjectsDictionary()->Find(id) != nullptr; }
    DataModel::ICaptureParam* Param(const char* id) const
    {
        return model.GetObjectsDictionary()->GetParam(id, false);
    }
    DataModel::ICaptureString* String(const char* id) const
    {
        return model.GetObjectsDictionary()->GetString(id, false);
    }
    int ObjectCount() const
    {
        // The caller owns the returned iterator, hence the unique_ptr.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            model.GetObjectsDictionary()->GetNames());
        int count = 0;
        for (names->Reset(); !names->IsDone(); names->Next())
        {
            ++count;
        }
        return count;
    }
    int Count(const std::string& text) const
    {
        int count = 0;
        for (const CRecordingLog::Entry& entry : log.entries)
        {
            // Only entries equal to the whole text count; a message that merely contains it does
            // not.
            count += entry.text == text ? 1 : 0;
        }
        return count;
    }

    CRecordingLog log;
    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    TestSupport::CTempFolder folder;
    CFakeAppScriptEngineFactory engines;
    // Declared after the log, timers and invoker it is given, and the factory after the model and
    // parser. Members are destroyed in reverse order, so each goes before what it points to.
    CSkinModel model;
    CSkinParser parser;
    std::unique_ptr<CSkinModelFactory> factory;
};
} // namespace Orvik::AppEngine::Testing
