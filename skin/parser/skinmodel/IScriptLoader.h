#pragma once

namespace Orvik::Core
{
class ICommand;
class IMessageLog;
} // namespace Orvik::Core

namespace Orvik::AppEngine
{
// The loader side of an application script engine: script files, named code
// sections and script commands gathered while a model is built, compiled
// together by Build.
class IScriptLoader
{
public:
    // Adds a script file to the module being built; its errors go to the log.
    virtual bool AddScriptFile(const char* path, Core::IMessageLog* log) = 0;
    // Adds named code whose line numbers are reported shifted by lineOffset.
    virtual bool AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log,
                                  int lineOffset) = 0;
    // Makes an optional script API ("Ov::Graphics", "OpenGL", "Ov::GUI")
    // available to the skin's scripts; false for an unknown name.
    virtual bool UseAPI(const char* name) = 0;
    // A new command, owned by the caller, whose code Build compiles later; the
    // whole word "this" in the code stands for the owner object's script
    // object (ownerId may be null). Null when no command could be made.
    virtual Core::ICommand* CreateScriptCommand(const char* code, const char* ownerId, const char* sourceFile,
                                                int lineOffset) = 0;
    // Builds the module once, then compiles and attaches every pending script
    // command; true when all succeeded.
    virtual bool Build(Core::IMessageLog* log) = 0;
    virtual ~IScriptLoader() = default;
};
} // namespace Orvik::AppEngine
