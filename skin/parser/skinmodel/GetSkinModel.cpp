/*
 * Looks a skin model up as the dictionary's own typed getters do, lending the dictionary's log
 * only when errors are to be reported; a null log keeps the look-up silent.
 */
#include "skin/parser/skinmodel/GetSkinModel.h"

#include "skin/parser/skinmodel/FindTypedObject.h"
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"

namespace Orvik::AppEngine
{
ISkinModel* GetSkinModel(const IConstAppObjectsDictionary& dictionary, const char* id, bool reportErrors)
{
    return FindTypedObject<ISkinModel>(dictionary, id, reportErrors ? dictionary.GetMessageLog() : nullptr,
                                       ObjectKindWords::kModel);
}
} // namespace Orvik::AppEngine
