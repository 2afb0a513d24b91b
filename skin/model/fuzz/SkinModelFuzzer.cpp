// Feeds arbitrary bytes as a MODEL document to a skin model factory: the
// pre-parse pass, the parse pass and the build, with the fake script engine
// and a registered application action type. Every pass must end within its
// bounds and the model must clear completely.
#include "datamodel/DataModelRegistration.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "math/MathRegistration.h"
#include "skin/model/COpenUrlFunctionWrapperCommand.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/model/tests/CFakeCustomAction.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using namespace Orvik;

class CNullLog : public Core::IMessageLog
{
public:
    void Log(int, const char*, unsigned) override {}
};

AppEngine::Testing::CFakeAppScriptEngineFactory g_engines;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Runtime::RegisterFoundationClasses();
    Math::RegisterMathClasses();
    DataModel::RegisterDataModelClasses();
    // A document may hold an action that opens a URL: nothing is opened here.
    AppEngine::COpenUrlFunctionWrapperCommand::SetOpener([](const char*, const char*) { return false; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CNullLog log;
    AppEngine::CSkinModel model(nullptr, nullptr, nullptr, &log);
    {
        AppEngine::CSkinParser parser(&log);
        AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
        factory.SetScriptEngineFactory(&g_engines);
        factory.AddCustomActionFactory("Fake", new AppEngine::Testing::CFakeCustomActionFactory(), true);
        factory.ParseModelString(text.c_str(), size % 2 == 0);
    }
    model.ClearAll();
    return 0;
}
