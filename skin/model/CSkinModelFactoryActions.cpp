#include "skin/model/CSkinModelFactory.h"

#include "skin/model/CActionTrigger.h"
#include "skin/model/CConditionFormula.h"
#include "skin/model/COpenUrlFunctionWrapperCommand.h"
#include "skin/model/SplitList.h"
#include "skin/model/TConnectByRefCommand.h"
#include "skin/model/TConnectByRefWithIdCommand.h"
#include "skin/model/TConnectCommand.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CCaptureString.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/TDestroyAdapter.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/IAppScriptEngine.h"
#include "skin/parser/skinmodel/IScriptLoader.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

using ConstAction = DataModel::Objects::IConstAction;
} // namespace

Core::ICommand* CSkinModelFactory::CreateScriptCommand(IAppScriptEngine& engine, const char* code,
                                                       const char* ownerId)
{
    if (m_templateItemBuild)
    {
        return nullptr;
    }
    return engine.CreateScriptCommand(code != nullptr ? code : "", ownerId, m_parser->GetCurrentFilePath(),
                                      m_parser->GetCurrentLine() - 1);
}

bool CSkinModelFactory::OnAction(Containers::INamedAttributes& attributes)
{
    const char* type = attributes.GetValue("type");
    const char* id = attributes.GetValue("id");
    if (!attributes.Equals("type", "Script"))
    {
        const CCustomActionFactoryMap::Entry* entry = FindActionType(type);
        const bool result = entry != nullptr && CreateCustomAction(*entry, type, attributes);
        if (!IsEmpty(id))
        {
            RegisterPersistentAndExposed(id, attributes);
        }
        if (entry == nullptr)
        {
            Log(Core::IMessageLog::ErrorLevel, std::string(type != nullptr ? type : "") + ": unkown action type");
        }
        return result;
    }

    IAppScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "no script engine available, cannot use script actions.");
        return false;
    }
    if (IsEmpty(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "cannot create script action, id field is empty");
        return false;
    }
    if (!m_preParsed)
    {
        ExposeObjects(attributes.GetValue("requires"), m_exposedIds);
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    if (IsTaken(id))
    {
        return false;
    }
    auto* action = new DataModel::Objects::CAction(CreateScriptCommand(*engine, attributes.GetValue("script"), id),
                                                   true);
    bool result = SetupEnabledAttribute(*action, attributes, nullptr);
    result = ReadObjectInfo(action->GetActionInfo(), attributes, nullptr) && result;
    if (!m_model->RegisterObject(id, static_cast<ConstAction*>(action), m_referencedIds, 1))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    return result;
}

bool CSkinModelFactory::PreParseFunctionInvokeAction(Containers::INamedAttributes& attributes)
{
    const char* url = attributes.GetValue("arg_url");
    if (attributes.Equals("function", "OpenUrl") && url != nullptr && !IsSingleQuoted(url))
    {
        m_referencedIds->ExposeObject(url);
    }
    return true;
}

bool CSkinModelFactory::OnFunctionInvokeAction(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create action, id field is empty.");
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    const char* function = attributes.GetValue("function");
    if (IsEmpty(function))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create action, 'function' field is empty.");
        return false;
    }
    if (std::string(function) != "OpenUrl")
    {
        Log(Core::IMessageLog::ErrorLevel, std::string(function) + ": unkown function");
        return false;
    }
    const char* url = attributes.GetValue("arg_url");
    if (url == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create action, 'arg_url' field is empty.");
        return false;
    }
    if (IsTaken(id))
    {
        return false;
    }
    auto* command = new COpenUrlFunctionWrapperCommand(m_model->GetAllowedFolders());
    m_model->AddConnection(command, 0);
    if (IsSingleQuoted(url))
    {
        const std::string text(url + 1, std::string(url).size() - 2);
        auto* string = new DataModel::Objects::CCaptureString(text.c_str());
        m_model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<DataModel::Objects::CCaptureString>(string));
        command->Connect(string);
    }
    else
    {
        AddLinkCommand(new TConnectByRefCommand<COpenUrlFunctionWrapperCommand, DataModel::IConstCaptureString>(
            m_lookupDictionary, command, &COpenUrlFunctionWrapperCommand::ConnectString, url));
    }
    auto* action = new DataModel::Objects::CAction(command, true);
    return m_model->RegisterObject(id, static_cast<ConstAction*>(action), m_referencedIds, 1);
}

bool CSkinModelFactory::PreParseActionTrigger(Containers::INamedAttributes& attributes)
{
    bool result = true;
    ReferenceAttributeId(attributes, "action_id");
    ExposeObjects(attributes.GetValue("event_id"), nullptr);
    ExposeObjects(attributes.GetValue("event_ids"), nullptr);
    if (const char* formula = attributes.GetValue("condition_formula"))
    {
        std::unique_ptr<CConditionFormula> condition(CConditionFormula::Create(formula));
        if (condition == nullptr)
        {
            Log(Core::IMessageLog::ErrorLevel, "ACTION_TRIGGER: cannot create object (invalid formula)");
            result = false;
        }
        else
        {
            for (const auto& names : {condition->GetParamNames(), condition->GetCurveNames(),
                                      condition->GetSurfaceNames()})
            {
                for (const std::string& name : names)
                {
                    m_referencedIds->ExposeObject(name.c_str());
                }
            }
        }
    }
    const char* required = attributes.GetValue("requires");
    ExposeObjects(required, nullptr);
    ExposeObjects(required, m_exposedIds);
    return result;
}

CConditionFormula* CSkinModelFactory::CreateConditionFormula(const char* text)
{
    CConditionFormula* condition = CConditionFormula::Create(text);
    if (condition == nullptr)
    {
        return nullptr;
    }
    m_model->AddConnection(condition, 1);
    for (const std::string& name : condition->GetParamNames())
    {
        AddLinkCommand(new TConnectByRefWithIdCommand<CConditionFormula, DataModel::IConstCaptureParam>(
            m_lookupDictionary, condition, &CConditionFormula::BindParam, name.c_str()));
    }
    for (const std::string& name : condition->GetCurveNames())
    {
        AddLinkCommand(new TConnectByRefWithIdCommand<CConditionFormula, DataModel::IConstCaptureCurve>(
            m_lookupDictionary, condition, &CConditionFormula::BindCurve, name.c_str()));
    }
    for (const std::string& name : condition->GetSurfaceNames())
    {
        AddLinkCommand(new TConnectByRefWithIdCommand<CConditionFormula, DataModel::IConstCaptureSurface>(
            m_lookupDictionary, condition, &CConditionFormula::BindSurface, name.c_str()));
    }
    return condition;
}

bool CSkinModelFactory::OnActionTrigger(Containers::INamedAttributes& attributes)
{
    const char* actionId = attributes.GetValue("action_id");
    const char* script = attributes.GetValue("script");
    if (IsEmpty(actionId) && IsEmpty(script))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create action trigger: empty 'action_id' and 'script' attributes.");
        return false;
    }
    const char* eventIds = attributes.GetValue("event_ids");
    const char* eventId = attributes.GetValue("event_id");
    if (IsEmpty(eventIds) && IsEmpty(eventId))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create action trigger: 'event_id' field is empty.");
        return false;
    }
    bool result = true;
    DataModel::Objects::CAction* scriptAction = nullptr;
    if (script != nullptr)
    {
        if (IAppScriptEngine* engine = GetScriptEngine())
        {
            if (!m_preParsed)
            {
                ExposeObjects(attributes.GetValue("requires"), m_exposedIds);
            }
            scriptAction = new DataModel::Objects::CAction(CreateScriptCommand(*engine, script, nullptr), true);
            m_model->AddConnection(scriptAction, 1);
        }
        else
        {
            Log(Core::IMessageLog::ErrorLevel, "no script engine available, cannot use script actions.");
        }
    }
    CConditionFormula* condition = nullptr;
    if (const char* formula = attributes.GetValue("condition_formula"))
    {
        condition = CreateConditionFormula(formula);
        if (condition == nullptr)
        {
            Log(Core::IMessageLog::ErrorLevel, "Cannot create action trigger, invalid condition formula.");
            result = false;
        }
    }
    const bool asynchronous = attributes.IsTrue("async");
    for (const std::string& event : SplitList(!IsEmpty(eventIds) ? eventIds : eventId))
    {
        auto* trigger = new CActionTrigger(m_model->GetThreadInvoker(), m_guiCapture);
        m_model->AddLink(trigger, 1);
        trigger->SetAsynchronous(asynchronous);
        trigger->SetCondition(condition);
        if (scriptAction != nullptr)
        {
            trigger->SetAction(scriptAction);
        }
        else
        {
            AddLinkCommand(new TConnectCommand<CActionTrigger, DataModel::Objects::IConstAction>(
                m_lookupDictionary, trigger, &CActionTrigger::SetAction, actionId != nullptr ? actionId : ""));
        }
        AddLinkCommand(new TConnectCommand<CActionTrigger, Core::IEventProvider>(
            m_lookupDictionary, trigger, &CActionTrigger::SetEventProvider, event.c_str()));
    }
    return result;
}
} // namespace Orvik::AppEngine
