#include "skin/model/CSkinModelFactory.h"

#include "skin/parser/CSkinParser.h"

namespace Orvik::AppEngine
{
void CSkinModelFactory::RegisterRuntimeElements(bool preParse)
{
    CSkinParser& parser = *m_parser;
    if (preParse)
    {
        parser.RegisterStartElementHandler("FUNCTION_INVOKE_ACTION", this,
                                           &CSkinModelFactory::PreParseFunctionInvokeAction);
        parser.RegisterStartElementHandler("ACTION_TRIGGER", this, &CSkinModelFactory::PreParseActionTrigger);
        parser.RegisterStartElementHandler("GROUP", this, &CSkinModelFactory::PreParseGroup);
        parser.RegisterStartElementHandler("PERSISTENT_PARAMS", this,
                                           &CSkinModelFactory::PreParsePersistentObjects);
        parser.RegisterStartElementHandler("PERSISTENT_OBJECTS", this,
                                           &CSkinModelFactory::PreParsePersistentObjects);
        parser.RegisterStartElementHandler("SCRIPT", this, &CSkinModelFactory::PreParseScript);
        parser.RegisterStartElementHandler("COLLECTION", this, &CSkinModelFactory::PreParseCollectionStart);
        parser.RegisterEndElementHandler("COLLECTION", this, &CSkinModelFactory::PreParseCollectionEnd);
        parser.RegisterStartElementHandler("FOREACH", this, &CSkinModelFactory::PreParseCollectionStart);
        parser.RegisterEndElementHandler("FOREACH", this, &CSkinModelFactory::PreParseForEachEnd);
        return;
    }
    // A parse that broke off before its build leaves no collection behind
    // for the next one (the model may have been cleared meanwhile).
    m_collectionsToPrecompile.clear();
    m_currentCollection = nullptr;
    m_currentForEach = nullptr;
    parser.RegisterStartElementHandler("ACTION", this, &CSkinModelFactory::OnAction);
    parser.RegisterStartElementHandler("FUNCTION_INVOKE_ACTION", this,
                                       &CSkinModelFactory::OnFunctionInvokeAction);
    parser.RegisterStartElementHandler("ACTION_TRIGGER", this, &CSkinModelFactory::OnActionTrigger);
    parser.RegisterStartElementHandler("GROUP", this, &CSkinModelFactory::OnGroup);
    parser.RegisterStartElementHandler("PERSISTENT_PARAMS", this, &CSkinModelFactory::OnPersistentObjects);
    parser.RegisterStartElementHandler("PERSISTENT_OBJECTS", this, &CSkinModelFactory::OnPersistentObjects);
    parser.RegisterStartElementHandler("SCRIPT", this, &CSkinModelFactory::OnScript);
    parser.RegisterStartElementHandler("SCRIPT_OBJECT_CLASS", this, &CSkinModelFactory::OnScriptObjectClass);
    parser.RegisterStartElementHandler("TIMER", this, &CSkinModelFactory::OnTimer);
    parser.RegisterStartElementHandler("WORKER_MODEL", this, &CSkinModelFactory::OnWorkerModel);
    parser.RegisterStartElementHandler("COLLECTION", this, &CSkinModelFactory::OnCollectionStart);
    parser.RegisterEndElementHandler("COLLECTION", this, &CSkinModelFactory::OnCollectionEnd);
    parser.RegisterStartElementHandler("FOREACH", this, &CSkinModelFactory::OnForEachStart);
    parser.RegisterEndElementHandler("FOREACH", this, &CSkinModelFactory::OnForEachEnd);
}
} // namespace Orvik::AppEngine
