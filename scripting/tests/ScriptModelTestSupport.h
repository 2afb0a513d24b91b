#pragma once

#include "scripting/app/CASAppScriptEngine.h"
#include "scripting/engine/IASScript.h"
#include "skin/model/tests/SkinModelFactoryTestSupport.h"
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"

#include <memory>
#include <string>

namespace Orvik::AppEngineAngelScript::Testing
{
// A skin model built by the skin model factory from a model file the test
// writes, with the real application script engine that the scripting
// registration installed as the default.
class ScriptModelTest : public AppEngine::Testing::SkinModelFactoryTest
{
protected:
    ScriptModelTest() { factory->SetScriptEngineFactory(AppEngine::GetDefaultScriptEngineFactory()); }

    // A script section makes the model's engine.
    bool LoadModel(const std::string& body)
    {
        return Load("<MODEL><SCRIPT script='int probe = 1;'/>" + body + "</MODEL>", true);
    }
    std::string LogText() const
    {
        std::string text;
        for (const auto& entry : log.entries)
        {
            text += std::to_string(entry.level) + " " + entry.text + "\n";
        }
        return text;
    }

    CASAppScriptEngine* Engine() { return dynamic_cast<CASAppScriptEngine*>(model.FindScriptEngine()); }

    // Compiles code as a function body and runs it on the engine's context.
    bool Run(const std::string& code)
    {
        CASAppScriptEngine* engine = Engine();
        if (engine == nullptr)
        {
            return false;
        }
        const std::unique_ptr<AngelScriptEngine::IASScript> script(
            engine->GetEngineWrapper().CompileFunction(code.c_str(), &log, "test", 0));
        return script != nullptr && script->Run(&log);
    }

    // Runs code that sets the string variable r and returns r.
    std::string Eval(const std::string& code)
    {
        CASAppScriptEngine* engine = Engine();
        char* text = nullptr;
        if (engine == nullptr || !engine->GetEngineWrapper().EvaluateToString(
                                     ("string r; " + code + " return r;").c_str(), text, &log))
        {
            return "<failed>";
        }
        std::string result(text);
        delete[] text;
        return result;
    }

    double Value(const char* id) const { return Param(id) != nullptr ? Param(id)->GetValue() : -1.0; }
    int Errors(const std::string& part) const
    {
        int count = 0;
        for (const auto& entry : log.entries)
        {
            count += entry.text.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};
} // namespace Orvik::AppEngineAngelScript::Testing
