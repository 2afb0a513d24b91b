// Feeds arbitrary bytes as an exported object file to the object file loader
// of a parameter, a string, a curve and a group: a load that fails must
// leave the object's stored form as it was.
#include "datamodel/DataModelRegistration.h"
#include "datamodel/serialization/ModelValues.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "math/MathRegistration.h"
#include "skin/app/gui_actions/CObjectFileLoader.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace Orvik;

// Drops the messages of the model, the parser and the factory, which are all given this log.
class CNullLog : public Core::IMessageLog
{
public:
    void Log(int, const char*, unsigned) override {}
};

// Defined before g_model, which is given its address: statics of one file are destroyed in reverse
// order, so the log outlives the model.
CNullLog g_log;
std::unique_ptr<AppEngine::CSkinModel> g_model;
std::string g_file;

// The object's value and metadata as the document text of a save.
std::string StoredForm(Runtime::IDynamicObject& object)
{
    // Two calls give comparable text because the document name, the element name and the format
    // are fixed.
    Serialization::CXmlDataObject document("Export", Serialization::kXmlAttributes);
    DataModel::WriteModelObject(document, "content", object, nullptr);
    std::vector<char> text;
    document.ToText(text);
    return std::string(text.data());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Runtime::RegisterFoundationClasses();
    Math::RegisterMathClasses();
    DataModel::RegisterDataModelClasses();
    g_model = std::make_unique<AppEngine::CSkinModel>(nullptr, nullptr, nullptr, &g_log);
    AppEngine::CSkinParser parser(&g_log);
    AppEngine::CSkinModelFactory factory(&g_log, &parser, g_model.get(), nullptr);
    // The group has members of its own (gp, gs, gc), apart from p, c and s, so the group and the
    // single objects are separate targets.
    factory.ParseModelString("<MODEL><PARAM id='p' min='-5' max='5' default='1'/><STRING id='s' default='x'/>"
                             "<CURVE id='c'/><PARAM id='gp'/><STRING id='gs'/><CURVE id='gc'/>"
                             "<GROUP id='g' object_ids='gp;gs;gc'/></MODEL>",
                             false);
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // literal. Each process gets its own folder, so parallel runs do not overwrite each other's
    // input file.
    char folder[] = "/tmp/object-file-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        std::abort();
    }
    g_file = std::string(folder) + "/input.obj";
    return 0;
}

// The model lives across inputs, so what a successful load stored is still there for the next one.
// The reference text is therefore taken afresh just before each load, not once at the start.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (std::FILE* file = std::fopen(g_file.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    for (const char* id : {"p", "s", "c", "g"})
    {
        Runtime::IDynamicObject* object = g_model->GetObjectsDictionary()->Find(id);
        AppEngine::GUIActions::CObjectFileLoader loader;
        loader.SetTarget(object);
        // The input's length picks the type, so both cases are reached without using up a byte: 10
        // bytes load with "", 11 bytes with "t".
        loader.SetApplicativeType(size % 2 == 0 ? "" : "t");
        const std::string before = StoredForm(*object);
        // The second stored form is built only after a failed load; a successful one may change
        // the object freely.
        if (!loader.Load(g_file.c_str()) && StoredForm(*object) != before)
        {
            std::abort();
        }
    }
    return 0;
}
