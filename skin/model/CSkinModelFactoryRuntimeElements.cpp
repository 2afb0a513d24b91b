/*
 * Fills a handler table with the elements that give a skin model its behaviour, from actions and
 * scripts to timers, worker models and collections. A model file is read in two passes, and
 * preParse decides which set of handlers the given table receives. Tags that occur in both sets
 * lead to different methods, so one table should serve one pass.
 */
#include "skin/model/CSkinModelFactory.h"

namespace Orvik::AppEngine
{
void CSkinModelFactory::AddRuntimeElements(CHandlerTable& table, bool preParse)
{
    if (preParse)
    {
        table.SetStart("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::PreParseFunctionInvokeAction);
        table.SetStart("ACTION_TRIGGER", &CSkinModelFactory::PreParseActionTrigger);
        table.SetStart("GROUP", &CSkinModelFactory::PreParseGroup);
        table.SetStart("PERSISTENT_PARAMS", &CSkinModelFactory::PreParsePersistentObjects);
        table.SetStart("PERSISTENT_OBJECTS", &CSkinModelFactory::PreParsePersistentObjects);
        table.SetStart("SCRIPT", &CSkinModelFactory::PreParseScript);
        // COLLECTION and FOREACH open with the same handler in this pass and differ at their end;
        // the main pass gives each its own start handler too.
        table.SetStart("COLLECTION", &CSkinModelFactory::PreParseCollectionStart);
        table.SetEnd("COLLECTION", &CSkinModelFactory::PreParseCollectionEnd);
        table.SetStart("FOREACH", &CSkinModelFactory::PreParseCollectionStart);
        table.SetEnd("FOREACH", &CSkinModelFactory::PreParseForEachEnd);
        // Leaving here keeps the passes apart: running on would register the main-pass handlers
        // under the same tags in the same table.
        return;
    }
    table.SetStart("ACTION", &CSkinModelFactory::OnAction);
    table.SetStart("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::OnFunctionInvokeAction);
    table.SetStart("ACTION_TRIGGER", &CSkinModelFactory::OnActionTrigger);
    table.SetStart("GROUP", &CSkinModelFactory::OnGroup);
    table.SetStart("PERSISTENT_PARAMS", &CSkinModelFactory::OnPersistentObjects);
    table.SetStart("PERSISTENT_OBJECTS", &CSkinModelFactory::OnPersistentObjects);
    table.SetStart("SCRIPT", &CSkinModelFactory::OnScript);
    table.SetStart("SCRIPT_OBJECT_CLASS", &CSkinModelFactory::OnScriptObjectClass);
    table.SetStart("TIMER", &CSkinModelFactory::OnTimer);
    table.SetStart("WORKER_MODEL", &CSkinModelFactory::OnWorkerModel);
    table.SetStart("COLLECTION", &CSkinModelFactory::OnCollectionStart);
    table.SetEnd("COLLECTION", &CSkinModelFactory::OnCollectionEnd);
    table.SetStart("FOREACH", &CSkinModelFactory::OnForEachStart);
    table.SetEnd("FOREACH", &CSkinModelFactory::OnForEachEnd);
}
} // namespace Orvik::AppEngine
