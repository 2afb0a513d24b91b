/*
 * Runs the final phases that turn parsed elements into a working model, and holds the command
 * queues and id sets those phases use. While elements are read, callers queue commands and record
 * ids; BuildModel then publishes objects, prepares scripts, sets collection counts, links and
 * cleans up. The order matters, as each phase uses what earlier ones put into the dictionaries.
 * Most failures are gathered into one result instead of ending the build, so the cleanup is still
 * reached.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/LoadTextFile.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/IDynamicObject.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CAppObjectsDictionary.h"
#include "skin/parser/skinmodel/IAppScriptEngine.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <functional>
#include <string_view>

namespace Orvik::AppEngine
{
namespace
{
// Calls the visitor with every (name, object) of the dictionary, in its order.
void ForEachObject(const Runtime::IConstDynamicObjectsDictionary& dictionary,
                   const std::function<void(const char*, Runtime::IDynamicObject*)>& visit)
{
    // The two iterators advance together but only the object iterator is tested for the end, so
    // the dictionary must return names and objects in the same order and number.
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(dictionary.GetObjects());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(dictionary.GetNames());
    for (objects->Reset(), names->Reset(); !objects->IsDone(); objects->Next(), names->Next())
    {
        visit(names->GetValue(), objects->GetValue());
    }
}

// Runs every command in order (commands added meanwhile run too), ANDing the
// results, then deletes them all.
bool RunAndDelete(std::vector<std::unique_ptr<CSkinModelFactory::LinkCommand>>& commands)
{
    bool result = true;
    // Indexing is needed because a command may append to this vector, which can reallocate it and
    // would invalidate iterators. The size is read again on each pass.
    for (std::size_t i = 0; i < commands.size(); ++i)
    {
        // Execute stands left of the && so that a failure does not skip later commands. If the
        // first of three fails, the other two still run and the result is false.
        result = commands[i]->Execute() && result;
    }
    commands.clear();
    return result;
}
} // namespace

bool CSkinModelFactory::BuildModel()
{
    bool result = true;
    ISkinModel* target = GetTargetModel();
    const auto info = [this](const char* text) { Log(Core::IMessageLog::InfoLevel, text); };

    if (m_parentModel != nullptr)
    {
        IAppObjectsDictionary* parentObjects = m_parentModel->GetObjectsDictionary();
        // A nested build first publishes its objects in the parent's dictionary. Add is called for
        // every object, even after one name has been refused.
        ForEachObject(*m_model->GetObjectsDictionary(), [&](const char* name, Runtime::IDynamicObject* object)
                      { result = parentObjects->Add(name, object, false) && result; });
    }

    info("Pre-Linking objects (managing dynamic collections)...");
    result = RunAndDelete(m_preLinkCommands) && result;

    if (m_parentModel == nullptr || m_templateItemBuild)
    {
        info("Pre-Compiling Collections...");
        result = PrecompileCollections() && result;
        IAppScriptEngine* engine = target->FindScriptEngine();
        if (engine != nullptr && m_parentModel == nullptr)
        {
            info("Pre-Compiling Script Model...");
            // A temporary dictionary that lives only until PrepareModel returns. It joins objects
            // marked for exposure in this build with those the target already exposes. Results of
            // Add are ignored, so a name present in both does not fail the build.
            CAppObjectsDictionary scriptObjects(nullptr);
            ForEachObject(*target->GetObjectsDictionary(),
                          [&](const char* name, Runtime::IDynamicObject* object)
                          {
                              if (m_exposedIds->IsExposed(name))
                              {
                                  scriptObjects.Add(name, object, false);
                              }
                          });
            ForEachObject(*target->GetExposedObjectsDictionary(),
                          [&](const char* name, Runtime::IDynamicObject* object)
                          { scriptObjects.Add(name, object, false); });
            result = engine->PrepareModel(scriptObjects, m_log) && result;
        }
    }

    // Template item builds skip this whole block: they store no persistent or exposed objects and
    // build no scripts.
    if (!m_templateItemBuild)
    {
        DiscardTemplateItems();
        info("Storing objects information...");
        ForEachObject(*m_model->GetObjectsDictionary(),
                      [&](const char* name, Runtime::IDynamicObject* object)
                      {
                          // The two marks are independent, so one object can be stored as both.
                          // This pass must come before ConnectModel, which reads the exposed
                          // objects stored here.
                          if (m_persistentIds.IsExposed(name))
                          {
                              target->AddPersistentObject(name, object, true);
                          }
                          if (m_exposedIds->IsExposed(name))
                          {
                              target->AddExposedObject(name, object);
                          }
                      });
        if (IAppScriptEngine* engine = target->FindScriptEngine())
        {
            // Only a build without a parent connects the script model, while a nested build goes
            // straight to compiling its scripts.
            if (m_parentModel == nullptr)
            {
                info("Building Script Model...");
                result = engine->ConnectModel(*target->GetExposedObjectsDictionary(), nullptr) && result;
            }
            info("Compiling Scripts...");
            result = engine->Build(m_log) && result;
        }
    }

    info("Setting up collections count...");
    // Counts are applied only if every earlier phase succeeded. Otherwise the commands are dropped
    // unexecuted by the clear below.
    if (!m_templateItemBuild && result)
    {
        for (std::size_t i = 0; i < m_collectionCountCommands.size(); ++i)
        {
            m_collectionCountCommands[i]->Execute();
        }
    }
    m_collectionCountCommands.clear();

    info("Linking objects...");
    // Linking runs even after an earlier failure, so all broken links get their chance to be
    // reported in one build.
    result = RunAndDelete(m_linkCommands) && result;

    info("Executing Post Build Commands");
    result = RunAndDelete(m_postBuildCommands) && result;

    info("Cleaning...");
    m_persistentIds.Clear();
    // Resetting the flag means that, unless a new pre-parse sets it again, the next elements
    // expose their required objects themselves.
    m_preParsed = false;
    m_scriptSections.clear();
    DeleteCommandLists();
    m_collectionsToPrecompile.clear();

    // The saved state is loaded before the model is enabled, so it does not start from default
    // values. Neither step depends on the result.
    if (m_stateToRestore != nullptr && !m_templateItemBuild)
    {
        m_model->LoadState(*m_stateToRestore);
    }
    if (m_enableAtEnd && !m_templateItemBuild)
    {
        m_model->SetEnabled(true);
    }
    return result;
}

void CSkinModelFactory::AddPreLinkCommand(LinkCommand* command)
{
    // The queue takes ownership of the raw pointer, as in the other Add... methods here, so the
    // caller must not delete it.
    m_preLinkCommands.emplace_back(command);
}

void CSkinModelFactory::AddCollectionCountCommand(Core::ICommand* command)
{
    m_collectionCountCommands.emplace_back(command);
}

void CSkinModelFactory::AddLinkCommand(LinkCommand* command)
{
    m_linkCommands.emplace_back(command);
}

void CSkinModelFactory::AddPostBuildCommand(LinkCommand* command)
{
    m_postBuildCommands.emplace_back(command);
}

void CSkinModelFactory::RegisterPersistentAndExposed(const char* identifier,
                                                     const Containers::IConstNamedAttributes& attributes)
{
    if (attributes.IsTrue("persistent"))
    {
        m_persistentIds.ExposeObject(identifier);
    }
    // After a pre-parse the exposed set is left as it is, while persistence is still recorded
    // here.
    if (attributes.IsTrue("exposed") && !m_preParsed)
    {
        m_exposedIds->ExposeObject(identifier);
    }
}

void CSkinModelFactory::ExposeObjects(const char* list, ISkinModelExposure* set)
{
    if (list == nullptr || *list == '\0')
    {
        return;
    }
    // Without a set, the ids count as referenced, not as exposed to scripts.
    ISkinModelExposure* target = set != nullptr ? set : m_referencedIds;
    std::string_view rest(list);
    while (true)
    {
        const std::size_t end = rest.find(';');
        // The copy supplies the terminating null that a string_view piece lacks. For "a;b" the
        // first pass finds the semicolon at 1 and exposes a; the second finds none, exposes b and
        // returns. Spaces are not trimmed.
        target->ExposeObject(std::string(rest.substr(0, end)).c_str());
        if (end == std::string_view::npos)
        {
            return;
        }
        rest.remove_prefix(end + 1);
    }
}

void CSkinModelFactory::AddPersistentObjectId(const char* identifier)
{
    m_persistentIds.ExposeObject(identifier);
}

void CSkinModelFactory::ReferenceAttributeId(const Containers::IConstNamedAttributes& attributes,
                                             const char* name)
{
    // The whole value is taken as a single id, without splitting at semicolons. An absent
    // attribute is ignored.
    if (const char* value = attributes.GetValue(name))
    {
        m_referencedIds->ExposeObject(value);
    }
}

IAppScriptEngine* CSkinModelFactory::GetScriptEngine()
{
    // The result can be null, and the callers test for that before creating script commands.
    return GetTargetModel()->GetScriptEngine();
}

IAppScriptEngine* CSkinModelFactory::FindScriptEngine() const
{
    return GetTargetModel()->FindScriptEngine();
}

bool CSkinModelFactory::IsSingleQuoted(const char* text)
{
    const std::string_view view(text != nullptr ? text : "");
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Null is treated as empty text and gives false.
    return view.size() >= 2 && view.front() == '\'' && view.back() == '\'';
}

bool CSkinModelFactory::LoadModelTextFile(const char* path, std::unique_ptr<char[]>& buffer)
{
    return LoadTextFile(path, buffer, m_log, m_parser->GetAllowedFolders());
}
} // namespace Orvik::AppEngine
