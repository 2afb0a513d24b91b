/*
 * Turns action, function-invoke and action-trigger elements into commands, actions, conditions and
 * triggers registered with the model. The pre-parse methods record which ids the elements refer
 * to, and the On... methods read that record to skip actions nobody needs. Objects named by id may
 * not exist yet while elements are being read, so those connections are queued as link commands
 * and made when BuildModel runs the queue. Each such link also sets up a removal watch that undoes
 * the connection when the named object goes away.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/CActionTrigger.h"
#include "skin/model/CConditionFormula.h"
#include "skin/model/CFunctionLinkCommand.h"
#include "skin/model/COpenUrlFunctionWrapperCommand.h"
#include "skin/model/CRemovalWatch.h"
#include "skin/model/SplitList.h"
#include "skin/model/TypedLookup.h"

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
bool IsEmptyText(const char* text)
{
    return text == nullptr || *text == '\0';
}

using ConstAction = DataModel::Objects::IConstAction;

// A link to an object of the model that lets go of it (connecting null)
// when the object leaves the dictionary.
template <class T, class I>
CFunctionLinkCommand* WatchedLink(ISkinModel& model, const IConstAppObjectsDictionary* dictionary, T* target,
                                  void (T::*connect)(I*), std::string id)
{
    // The lookup waits until the command is executed, so an element may name an object that is
    // declared after it. The id is captured by value because the caller's string is gone by then,
    // while model, dictionary and target are held by address and must outlive the command.
    return new CFunctionLinkCommand(
        [&model, dictionary, target, connect, id]
        {
            I* object = LookUp<I>(*dictionary, id.c_str(), true);
            if (object == nullptr)
            {
                // A missing object leaves the target unconnected and sets no watch. The false
                // return is how the command reports the failed link.
                return false;
            }
            (target->*connect)(object);
            // The watch is set after the connection is made, and its callback reuses the same
            // setter with null, so every setter passed to this helper must accept a null pointer.
            WatchRemoval(model, *dictionary, id.c_str(), [target, connect] { (target->*connect)(nullptr); });
            return true;
        });
}

// The same for a formula input bound by name.
template <class I>
CFunctionLinkCommand* WatchedInput(ISkinModel& model, const IConstAppObjectsDictionary* dictionary,
                                   CConditionFormula* condition,
                                   void (CConditionFormula::*bind)(const char*, I&), std::string id)
{
    // Works as WatchedLink does, but a formula holds several inputs, so the id serves both as the
    // dictionary key and as the name the input is bound under.
    return new CFunctionLinkCommand(
        [&model, dictionary, condition, bind, id]
        {
            I* object = LookUp<I>(*dictionary, id.c_str(), true);
            if (object == nullptr)
            {
                return false;
            }
            (condition->*bind)(id.c_str(), *object);
            // Only this one input is released. The callback keeps its own copy of the id because
            // it can run long after the link command has been deleted.
            WatchRemoval(model, *dictionary, id.c_str(), [condition, id] { condition->Unbind(id.c_str()); });
            return true;
        });
}
} // namespace

Core::ICommand* CSkinModelFactory::CreateScriptCommand(IAppScriptEngine& engine, const char* code,
                                                       const char* ownerId)
{
    // In a template item build no script is compiled, and the caller wraps the null command in a
    // CAction all the same. Code that uses such an action has to allow for that.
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
        // The id is recorded as persistent or exposed even when creation failed or the type is
        // unknown. The return value still carries the failure.
        if (!IsEmptyText(id))
        {
            RegisterPersistentAndExposed(id, attributes);
        }
        if (entry == nullptr)
        {
            LogUnbuildableActionType(type);
        }
        return result;
    }

    IAppScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "no script engine available, cannot use script actions.");
        return false;
    }
    if (IsEmptyText(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "cannot create script action, id field is empty");
        return false;
    }
    // Without a pre-parse nothing has yet collected the objects this script requires, so they are
    // exposed here. This comes before the reference check, so the ids are exposed even if the
    // action itself is then skipped.
    if (!m_preParsed)
    {
        ExposeObjects(attributes.GetValue("requires"), m_exposedIds);
    }
    // An action that nothing refers to is left out, and that counts as success.
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    if (IsTaken(id))
    {
        return false;
    }
    auto* action = new DataModel::Objects::CAction(
        CreateScriptCommand(*engine, attributes.GetValue("script"), id), true);
    // Both setup calls always run, because the second stands to the left of the &&. If the first
    // gives false and the second true, the result is false, yet the action is still registered and
    // its id can be linked.
    bool result = SetupEnabledAttribute(*action, attributes, nullptr);
    result = ReadObjectInfo(action->GetActionInfo(), attributes, nullptr) && result;
    if (!m_model->RegisterObject(id, static_cast<ConstAction*>(action), m_referencedIds, 1))
    {
        return false;
    }
    // Reached only once the model has accepted the object, so a refused id is not marked here.
    RegisterPersistentAndExposed(id, attributes);
    return result;
}

bool CSkinModelFactory::PreParseFunctionInvokeAction(Containers::INamedAttributes& attributes)
{
    const char* url = attributes.GetValue("arg_url");
    // An unquoted url is the id of a capture string, so it is recorded as referenced. A quoted url
    // is literal text and names no object.
    if (attributes.Equals("function", "OpenUrl") && url != nullptr && !IsSingleQuoted(url))
    {
        m_referencedIds->ExposeObject(url);
    }
    return true;
}

bool CSkinModelFactory::OnFunctionInvokeAction(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsEmptyText(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create action, id field is empty.");
        return false;
    }
    // Tested before the function and url are checked, so mistakes in an unreferenced action do not
    // fail the build.
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    const char* function = attributes.GetValue("function");
    if (IsEmptyText(function))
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
    // A duplicate id is refused before the command is added to the model, so a rejected element
    // leaves nothing behind.
    if (IsTaken(id))
    {
        return false;
    }
    auto* command = new COpenUrlFunctionWrapperCommand(m_model->GetAllowedFolders());
    m_model->AddConnection(command, 0);
    if (IsSingleQuoted(url))
    {
        // IsSingleQuoted guarantees at least two characters, so the subtraction cannot wrap. For
        // 'abc' the size is 5, and 3 characters are copied from the second one on, giving abc.
        const std::string text(url + 1, std::string(url).size() - 2);
        auto* string = new DataModel::Objects::CCaptureString(text.c_str());
        // The literal has no id and never enters the dictionary, so the model is given it through
        // an adapter as an owned object. It can be connected at once, with no link command or
        // watch.
        m_model->AddOwnedObject(
            new CoreUtilities::TDestroyAdapter<DataModel::Objects::CCaptureString>(string));
        command->Connect(string);
    }
    else
    {
        AddLinkCommand(WatchedLink<COpenUrlFunctionWrapperCommand, DataModel::IConstCaptureString>(
            *m_model, m_lookupDictionary, command, &COpenUrlFunctionWrapperCommand::Connect, url));
    }
    auto* action = new DataModel::Objects::CAction(command, true);
    return m_model->RegisterObject(id, static_cast<ConstAction*>(action), m_referencedIds, 1);
}

bool CSkinModelFactory::PreParseActionTrigger(Containers::INamedAttributes& attributes)
{
    bool result = true;
    ReferenceAttributeId(attributes, "action_id");
    // A null set selects m_referencedIds. Both event attributes are split on semicolons, so each
    // listed provider counts as referenced.
    ExposeObjects(attributes.GetValue("event_id"), nullptr);
    ExposeObjects(attributes.GetValue("event_ids"), nullptr);
    if (const char* formula = attributes.GetValue("condition_formula"))
    {
        // The pre-parse reads the condition too: it counts against the
        // build's formula bound as the parse pass's does.
        if (!m_parser->AdmitFormulaText(formula))
        {
            return false;
        }
        // This formula is parsed only to learn its input names and is freed at the end of the
        // block. The one the trigger uses is created later by CreateConditionFormula.
        std::unique_ptr<CConditionFormula> condition(CConditionFormula::Create(formula));
        if (condition == nullptr)
        {
            Log(Core::IMessageLog::ErrorLevel, "ACTION_TRIGGER: cannot create object (invalid formula)");
            result = false;
        }
        else
        {
            for (const auto& names :
                 {condition->GetParamNames(), condition->GetCurveNames(), condition->GetSurfaceNames()})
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
    // The same list goes into two sets: the referenced ids, which keep the objects from being
    // skipped, and the exposed ids, from which BuildModel picks the objects handed to the script
    // engine.
    ExposeObjects(required, m_exposedIds);
    return result;
}

// Returns null both when the parser does not admit the text and when the formula is invalid, so a
// caller that reports errors has to tell the two apart. On success the inputs are still unbound;
// they are bound when the queued link commands run.
CConditionFormula* CSkinModelFactory::CreateConditionFormula(const char* text)
{
    if (!m_parser->AdmitFormulaText(text))
    {
        return nullptr;
    }
    CConditionFormula* condition = CConditionFormula::Create(text);
    if (condition == nullptr)
    {
        return nullptr;
    }
    // The model receives the condition before any link is queued, since each queued command keeps
    // a bare pointer to it.
    m_model->AddConnection(condition, 1);
    for (const std::string& name : condition->GetParamNames())
    {
        AddLinkCommand(
            WatchedInput(*m_model, m_lookupDictionary, condition, &CConditionFormula::BindParam, name));
    }
    for (const std::string& name : condition->GetCurveNames())
    {
        AddLinkCommand(
            WatchedInput(*m_model, m_lookupDictionary, condition, &CConditionFormula::BindCurve, name));
    }
    for (const std::string& name : condition->GetSurfaceNames())
    {
        AddLinkCommand(
            WatchedInput(*m_model, m_lookupDictionary, condition, &CConditionFormula::BindSurface, name));
    }
    return condition;
}

bool CSkinModelFactory::OnActionTrigger(Containers::INamedAttributes& attributes)
{
    const char* actionId = attributes.GetValue("action_id");
    const char* script = attributes.GetValue("script");
    if (IsEmptyText(actionId) && IsEmptyText(script))
    {
        Log(Core::IMessageLog::ErrorLevel,
            "Cannot create action trigger: empty 'action_id' and 'script' attributes.");
        return false;
    }
    const char* eventIds = attributes.GetValue("event_ids");
    const char* eventId = attributes.GetValue("event_id");
    if (IsEmptyText(eventIds) && IsEmptyText(eventId))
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
            // One script action serves all triggers of this element. It has no id, so the model
            // holds it as a connection instead of a dictionary entry.
            scriptAction =
                new DataModel::Objects::CAction(CreateScriptCommand(*engine, script, nullptr), true);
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
        // The message is left out once the parser has stopped, since the formula itself may not be
        // what is wrong.
        if (condition == nullptr && !m_parser->IsStopped())
        {
            Log(Core::IMessageLog::ErrorLevel, "Cannot create action trigger, invalid condition formula.");
        }
        result = result && condition != nullptr;
    }
    const bool asynchronous = attributes.IsTrue("async");
    // event_ids wins when both attributes are filled. Each entry gets its own trigger, so two
    // events give two triggers sharing one condition and, if present, one script action.
    for (const std::string& event : SplitList(!IsEmptyText(eventIds) ? eventIds : eventId))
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
            // action_id can be null here when only a script was given and no engine was found. A
            // std::string must not be built from null, hence the empty fallback.
            AddLinkCommand(WatchedLink(*m_model, m_lookupDictionary, trigger, &CActionTrigger::SetAction,
                                       actionId != nullptr ? actionId : ""));
        }
        // Queued after the action link. Link commands run in the order they were added, so a
        // trigger's action is dealt with before events can reach it.
        AddLinkCommand(
            WatchedLink(*m_model, m_lookupDictionary, trigger, &CActionTrigger::SetEventProvider, event));
    }
    return result;
}
} // namespace Orvik::AppEngine
