/*
 * Reserves bitmap pixels by adding first and checking after, so two threads cannot both claim the
 * last room.
 */
#include "scripting/engine/api/CBitmapPixels.h"

#include "scripting/guards/ScriptLimits.h"

namespace Orvik::AngelScriptEngine
{
bool CBitmapPixels::Take(std::size_t pixels)
{
    if (m_live.fetch_add(pixels) + pixels > kBitmapPixelsPerEngine)
    {
        m_live.fetch_sub(pixels);
        return false;
    }
    return true;
}
} // namespace Orvik::AngelScriptEngine
