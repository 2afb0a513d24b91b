#pragma once

#include "skin/ui/CurrentDrawSurface.h"

#include "graphics/IDrawPatternSelect.h"
#include "graphics/IDrawSurface.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"

namespace Orvik::AppEngine::Testing
{
// An engine whose render scripts paint their whole surface red; with no
// surface (a 3D object's script) they do nothing.
class CPaintingEngine : public CFakeAppScriptEngine
{
public:
    struct CPaintCommand : public Core::ICommand
    {
        void Execute() override
        {
            if (Graphics::IDrawSurface* surface = GetCurrentDrawSurface())
            {
                surface->GetSource().SetRGB(1.0, 0.0, 0.0);
                surface->Paint();
            }
        }
    };

    Core::ICommand* CreateScriptCommand(const char*, const char*, const char*, int) override
    {
        return new CPaintCommand();
    }
};

class CPaintingEngineFactory : public IAppScriptEngineFactory
{
public:
    IAppScriptEngine* CreateScriptEngine(const CScriptEngineOptions&) override
    {
        return new CPaintingEngine();
    }
};
} // namespace Orvik::AppEngine::Testing
