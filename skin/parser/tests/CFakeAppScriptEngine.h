/*
 * Stands in for a script engine and its factory without running any script. The engine stores its
 * input as plain strings and hands out commands that refer back to it; a run counts only between a
 * successful Build and Disconnect. The factory remembers the last options and engine, so a test
 * can inspect what the code under test asked for.
 */
#pragma once

#include "foundation/core/ICommand.h"
#include "skin/parser/skinmodel/IAppScriptEngine.h"
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// An application script engine for the skin suites: it records the files,
// sections and commands it is given, builds with a chosen result, and its
// commands count their runs once built.
class CFakeAppScriptEngine : public IAppScriptEngine
{
public:
    // Holds a reference to its engine, so it must not be executed after the engine is deleted.
    struct CScriptCommand : public Core::ICommand
    {
        CScriptCommand(CFakeAppScriptEngine& engine, std::string code) : engine(engine), code(std::move(code))
        {
        }
        void Execute() override
        {
            // A run before Build, after a failed Build or after Disconnect is ignored without an
            // error.
            if (engine.built && !engine.disconnected)
            {
                ++engine.commandRuns;
            }
        }
        CFakeAppScriptEngine& engine;
        std::string code;
    };

    bool AddScriptFile(const char* path, Core::IMessageLog*) override
    {
        files.emplace_back(path);
        return true;
    }
    bool AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog*, int) override
    {
        // Stored as "section:code", so a test compares one string per section.
        sections.emplace_back(std::string(sectionName) + ":" + code);
        return true;
    }
    bool UseAPI(const char* name) override
    {
        apis.emplace_back(name);
        return true;
    }
    Core::ICommand* CreateScriptCommand(const char* code, const char* ownerId, const char*, int) override
    {
        // A null owner is recorded as empty text: code "run" without owner becomes ":run". The
        // engine keeps this text, not the command it returns.
        commands.emplace_back(std::string(ownerId != nullptr ? ownerId : "") + ":" + code);
        return new CScriptCommand(*this, code);
    }
    bool Build(Core::IMessageLog*) override
    {
        // Assigning the result means a later failing Build also stops commands that ran before.
        // Build does not clear the disconnected flag, so a disconnected engine stays silent.
        built = buildResult;
        return buildResult;
    }
    bool SetObjectClass(const char*, const char*) override { return true; }
    bool PrepareModel(const IConstAppObjectsDictionary&, Core::IMessageLog*) override { return true; }
    bool ConnectModel(const IConstAppObjectsDictionary&, Core::IMessageLog*) override { return true; }
    void Disconnect() override
    {
        disconnected = true;
        // Counted as well as flagged, so that repeated calls can be told from one.
        ++disconnects;
    }
    ~CFakeAppScriptEngine() override { ++destroyed; }

    std::vector<std::string> files;
    std::vector<std::string> sections;
    std::vector<std::string> commands;
    std::vector<std::string> apis;
    bool buildResult = true;
    bool built = false;
    bool disconnected = false;
    int disconnects = 0;
    int commandRuns = 0;
    // Shared by all engines and not reset here, so a test should compare it with the value it had
    // at the start.
    static inline int destroyed = 0;
};

// Makes fake engines, or none while failing; counts its calls.
class CFakeAppScriptEngineFactory : public IAppScriptEngineFactory
{
public:
    IAppScriptEngine* CreateScriptEngine(const CScriptEngineOptions& options) override
    {
        // Counted before the failure check, so refused requests are included.
        ++calls;
        lastOptions = options;
        if (failing)
        {
            return nullptr;
        }
        last = new CFakeAppScriptEngine();
        return last;
    }

    bool failing = false;
    int calls = 0;
    CScriptEngineOptions lastOptions;
    // Not owned: it dangles once the engine is deleted, and a failing call leaves it at the
    // previous engine.
    CFakeAppScriptEngine* last = nullptr;
};
} // namespace Orvik::AppEngine::Testing
