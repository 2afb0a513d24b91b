/*
 * Handles the skin elements for parameters, strings and custom properties, and the lists and
 * actions that make other objects needed. The work runs in two passes that share m_referencedIds:
 * the pre-parse methods record which identifiers are wanted, and the On methods later build an
 * object only if its identifier was recorded. The pre-parse therefore has to come first, or
 * elements would be passed over. Each built object is filled from its attributes, registered with
 * the model, and only then entered as persistent or exposed.
 */
#include "skin/model/CSkinModelFactory.h"

#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/CEventConnector.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/IAppScriptEngine.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <string>

namespace Orvik::AppEngine
{
namespace
{
bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}
} // namespace

// Logs the error itself, so a caller only has to return false. The identifier must not be null,
// because it is joined into a std::string; callers test it with IsEmpty first.
bool CSkinModelFactory::IsTaken(const char* id) const
{
    if (m_model->GetObjectsDictionary()->Find(id) == nullptr)
    {
        return false;
    }
    Log(Core::IMessageLog::ErrorLevel,
        std::string("'") + id + "' : this object identifier already exists, use another identifier.");
    return true;
}

bool CSkinModelFactory::OnParam(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create parameter, id field is empty.");
        return false;
    }
    // An identifier nobody recorded is not an error: the element is skipped and reported as
    // success. A true result therefore does not prove that an object was made.
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    // A taken identifier is refused before anything is made, so that a file
    // repeating one element keeps a single object.
    if (IsTaken(id))
    {
        return false;
    }
    auto* param = new DataModel::Objects::CCaptureParam();
    // Clipping stays on unless clip_value equals "false".
    param->SetClip(!attributes.Equals("clip_value", "false"));
    const bool read = ReadParamInfo(param->GetWritableInfo(), attributes, nullptr);
    // The start value is taken from the info, so this has to follow ReadParamInfo. Earlier, it
    // would pick up the default held before the attributes were read.
    param->SetValue(param->GetInfo().GetDefaultValue());
    if (!m_model->RegisterObject(id, param, m_referencedIds, 1))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    // A failed read is reported only after registration. The parameter stays in the model, but the
    // element returns false and its script is not attached.
    if (!read)
    {
        return false;
    }
    const char* script = attributes.GetValue("on_value_changed_script");
    if (script == nullptr)
    {
        return true;
    }
    IAppScriptEngine* engine = GetScriptEngine();
    // Without a script engine, or while a template item is being built, the script is left out and
    // the parameter still counts as built.
    if (engine == nullptr || m_templateItemBuild)
    {
        return true;
    }
    Core::ICommand* command = engine->CreateScriptCommand(script, id, m_parser->GetCurrentFilePath(),
                                                          m_parser->GetCurrentLine() - 1);
    if (command != nullptr)
    {
        // The command goes to the model before the connector that points to it. A null command
        // skips both steps and the element still succeeds.
        AddOwnedObject(*m_model, command);
        m_model->AddConnection(new CEventConnector(&param->GetValueChangedEvent(), command), 1);
    }
    return true;
}

bool CSkinModelFactory::OnString(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create string, id field is empty.");
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    if (IsTaken(id))
    {
        return false;
    }
    auto* string = new DataModel::Objects::CCaptureString();
    const bool read = ReadStringInfo(string->GetWritableInfo(), attributes, nullptr);
    string->SetValue(string->GetInfo().GetDefaultValue());
    // The cast fixes ICaptureString as the type that RegisterObject sees, instead of the concrete
    // class.
    if (!m_model->RegisterObject(id, static_cast<DataModel::ICaptureString*>(string), m_referencedIds, 1))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    return read;
}

bool CSkinModelFactory::OnProperty(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create property, id field is empty.");
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    if (IsTaken(id))
    {
        return false;
    }
    auto* property = new DataModel::Objects::CCaptureCustomProperty(m_model->GetPropertyValueFactory());
    // The result is kept until the end, so a property with a faulty description is still
    // registered before false is returned.
    const bool read = ReadObjectInfo(property->GetWritableInfo(), attributes, nullptr);
    if (!m_model->RegisterObject(id, static_cast<DataModel::ICaptureCustomProperty*>(property),
                                 m_referencedIds, 1))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    return read;
}

bool CSkinModelFactory::OnExposedObjects(Containers::INamedAttributes& attributes)
{
    // With m_preParsed set, the list is left alone here, because PreParseExposedObjects handles
    // the same attribute in the first pass.
    if (!m_preParsed)
    {
        ExposeObjects(attributes.GetValue("object_ids"), m_exposedIds);
    }
    return true;
}

bool CSkinModelFactory::PreParseModel(Containers::INamedAttributes& attributes)
{
    m_model->SetName(attributes.GetValue("id"));
    return true;
}

bool CSkinModelFactory::PreParseDeclaration(Containers::INamedAttributes& attributes)
{
    ApplyDeclarationRule(attributes);
    return true;
}

// Makes an element wanted by its own flags, even if nothing else refers to it. With only
// "persistent" true, the identifier goes into m_referencedIds; with "exposed" true, it also goes
// into m_exposedIds, when that set is present. Without an identifier there is nothing to record.
void CSkinModelFactory::ApplyDeclarationRule(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr)
    {
        return;
    }
    const bool exposed = attributes.IsTrue("exposed");
    if (exposed || attributes.IsTrue("persistent"))
    {
        m_referencedIds->ExposeObject(id);
    }
    if (exposed && m_exposedIds != nullptr)
    {
        m_exposedIds->ExposeObject(id);
    }
}

bool CSkinModelFactory::PreParseExposedObjects(Containers::INamedAttributes& attributes)
{
    const char* list = attributes.GetValue("object_ids");
    ExposeObjects(list, nullptr);
    ExposeObjects(list, m_exposedIds);
    return true;
}

bool CSkinModelFactory::PreParseRequiredObjects(Containers::INamedAttributes& attributes)
{
    ExposeObjects(attributes.GetValue("object_ids"), nullptr);
    ExposeObjects(attributes.GetValue("param_ids"), nullptr);
    return true;
}

// An action can need objects that appear nowhere else, so its needs are gathered here. Script
// actions name them in "requires"; other types are left to their registered factory entry.
bool CSkinModelFactory::PreParseAction(Containers::INamedAttributes& attributes)
{
    bool result = true;
    const char* type = attributes.GetValue("type");
    if (attributes.Equals("type", "Script"))
    {
        const char* list = attributes.GetValue("requires");
        ExposeObjects(list, nullptr);
        ExposeObjects(list, m_exposedIds);
    }
    else if (const CCustomActionFactoryMap::Entry* entry = FindActionType(type))
    {
        result = PreParseCustomAction(*entry, attributes);
    }
    else
    {
        LogUnbuildableActionType(type);
        result = false;
    }
    // Runs after a failure too, so an exposed action of an unknown type still has its identifier
    // recorded while the method returns false.
    ApplyDeclarationRule(attributes);
    return result;
}
} // namespace Orvik::AppEngine
