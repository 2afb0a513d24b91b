/*
 * Gives scripts bitmaps and a 2D drawing API under the namespace "Ov::Graphics". A script gets a
 * Context for the current canvas or for a bitmap, takes one of its views and calls drawing
 * operations on it; the adapters here first ask the wrapper's Access for the live object and do
 * nothing, or return null or zeros, when there is none. Loading, saving and creating bitmaps go
 * through the engine of the active script context, which supplies the folder permissions and the
 * shared pixel count. The Register functions run in a fixed order, because a declaration may only
 * name types that are already registered.
 */
#include "scripting/engine/api/GraphicsScriptAPI.h"

#include "graphics/CBitmap.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CairoSurfaces.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IGradientDrawPattern.h"
#include "graphics/ImageFiles.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/engine/api/BitmapWrapper.h"
#include "scripting/engine/api/CBitmapPixels.h"
#include "scripting/engine/api/DrawPatternWrapper.h"
#include "scripting/engine/api/DrawSurfaceWrapper.h"
#include "scripting/threads/ASThread.h"
#include "skin/ui/CurrentDrawSurface.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Graphics::IDrawFont;
using Graphics::IDrawPath;
using Graphics::IDrawPatternFactory;
using Graphics::IDrawPatternSelect;
using Graphics::IDrawSettings;
using Graphics::IDrawSurface;
using Graphics::IDrawTransform;

// Shared with scripts as raw memory: they read x and y at the registered offsets and copy the
// bytes. It is registered as a class of floating point members only, which affects how native
// calls return it, so a member of another type or a constructor would also need different
// registration flags.
struct SXYCoordinates
{
    double x;
    double y;
};

// A script reads the width as size.x and the height as size.y, since both halves use the same pair
// type.
struct SRectangle
{
    SXYCoordinates origin;
    SXYCoordinates size;
};

// One free function serves every counted type, in the object-last form the registration uses. For
// a view the call ends in CDrawViewBase, so the count that moves is the Context's.
template <class T> void AddRefOf(T& object)
{
    object.AddRef();
}

// The object must not be touched after this call. Releasing a view can drop the last reference to
// its Context, and the view is a member of that Context, so both may be gone.
template <class T> void ReleaseOf(T& object)
{
    object.Release();
}

// A view operation: the view last, the script's arguments first.
template <auto Method> struct ViewCall;
// Takes the view type and the argument list from the member pointer, so Call gets exactly the
// method's parameters followed by the view. A method with parameters (double, double) on IDrawPath
// yields Call(double, double, TDrawView<IDrawPath>&). Only non-const methods returning void match;
// those that return a value or need a string converted have functions of their own below.
template <class V, class... A, void (V::*Method)(A...)> struct ViewCall<Method>
{
    static void Call(A... arguments, TDrawView<V>& view)
    {
        // Access has already raised the script error when it returns null, so skipping the call is
        // enough.
        if (V* target = view.Access())
        {
            (target->*Method)(arguments...);
        }
    }
};

// A surface operation of a Context.
template <auto Method> struct SurfaceCall;
// The counterpart of ViewCall for methods of the surface itself: the object is the Context, and
// there is no getter step between Access and the call.
template <class... A, void (IDrawSurface::*Method)(A...)> struct SurfaceCall<Method>
{
    static void Call(A... arguments, DrawSurfaceWrapper& context)
    {
        if (IDrawSurface* surface = context.Access())
        {
            (surface->*Method)(arguments...);
        }
    }
};

// Returns a reference to a member and does not check whether the surface still lives. A dead
// Context therefore still hands out its views, and the error is raised by the first operation on
// one. The count is untouched here; a script that keeps a handle to the view adds a reference,
// which holds the whole Context.
template <auto Member> auto& ContextView(DrawSurfaceWrapper& context)
{
    return context.*Member;
}

// Written by hand because the script's string object has to become a character pointer. The
// pointer carries no length, so text after an embedded zero character is lost.
void ContextWriteText(const std::string& text, DrawSurfaceWrapper& context)
{
    if (IDrawSurface* surface = context.Access())
    {
        surface->WriteText(text.c_str());
    }
}

void PathText(const std::string& text, TDrawView<IDrawPath>& view)
{
    if (IDrawPath* path = view.Access())
    {
        path->Text(text.c_str());
    }
}

void SelectSetBitmap(const BitmapWrapper& bitmap, double x, double y, int extend, int filter,
                     TDrawView<IDrawPatternSelect>& view)
{
    const Graphics::IBitmap* pixels = bitmap.Access();
    // The view is asked only once the bitmap has yielded its pixels, so a bitmap without any ends
    // the call before the surface is looked at.
    IDrawPatternSelect* select = pixels != nullptr ? view.Access() : nullptr;
    if (select != nullptr)
    {
        select->SetBitmap(*pixels, x, y, extend, filter);
    }
}

// Takes ownership of the pattern through the unique_ptr. Null stays null, so a script sees a
// failed creation as a null handle and not as an empty wrapper. The wrapper is given the Context
// because the pattern came from that Context's factory.
DrawPatternWrapper* WrapPattern(Graphics::IDrawPattern* pattern, DrawSurfaceWrapper& context)
{
    return pattern != nullptr
               ? new DrawPatternWrapper(std::unique_ptr<Graphics::IDrawPattern>(pattern), context)
               : nullptr;
}

GradientDrawPatternWrapper* WrapGradient(Graphics::IGradientDrawPattern* gradient,
                                         DrawSurfaceWrapper& context)
{
    return gradient != nullptr ? new GradientDrawPatternWrapper(gradient, context) : nullptr;
}

DrawPatternWrapper* FactoryNewRGB(double red, double green, double blue, TDrawView<IDrawPatternFactory>& view)
{
    IDrawPatternFactory* factory = view.Access();
    // The pattern is tied to the Context and not to the view it was made through. The factory
    // functions below follow the same steps.
    return factory != nullptr ? WrapPattern(factory->NewRGB(red, green, blue), view.GetContext()) : nullptr;
}

DrawPatternWrapper* FactoryNewRGBA(double red, double green, double blue, double alpha,
                                   TDrawView<IDrawPatternFactory>& view)
{
    IDrawPatternFactory* factory = view.Access();
    return factory != nullptr ? WrapPattern(factory->NewRGBA(red, green, blue, alpha), view.GetContext())
                              : nullptr;
}

GradientDrawPatternWrapper* FactoryNewLinearGradient(double x0, double y0, double x1, double y1,
                                                     TDrawView<IDrawPatternFactory>& view)
{
    IDrawPatternFactory* factory = view.Access();
    return factory != nullptr ? WrapGradient(factory->NewLinearGradient(x0, y0, x1, y1), view.GetContext())
                              : nullptr;
}

// Arguments are matched by position and not by name: the script declaration calls the radii
// radius1 and radius2, and they arrive here as radius0 and radius1. The third argument belongs to
// the first centre, the sixth to the second.
GradientDrawPatternWrapper* FactoryNewRadialGradient(double cx0, double cy0, double radius0, double cx1,
                                                     double cy1, double radius1,
                                                     TDrawView<IDrawPatternFactory>& view)
{
    IDrawPatternFactory* factory = view.Access();
    return factory != nullptr ? WrapGradient(factory->NewRadialGradient(cx0, cy0, radius0, cx1, cy1, radius1),
                                             view.GetContext())
                              : nullptr;
}

// Script enums reach native code as plain integers, which is why slant and weight are int here and
// are passed on with the numbers given in RegisterEnums.
void FontSelectFontFace(const std::string& family, int slant, int weight, TDrawView<IDrawFont>& view)
{
    if (IDrawFont* font = view.Access())
    {
        font->SelectFontFace(family.c_str(), slant, weight);
    }
}

SXYCoordinates FontGetTextSize(const std::string& text, int mode, TDrawView<IDrawFont>& view)
{
    // Starts at zero because GetTextSize reports through its last two arguments: if Access fails,
    // nothing is written and the script gets 0, 0.
    SXYCoordinates size{0, 0};
    if (IDrawFont* font = view.Access())
    {
        font->GetTextSize(text.c_str(), mode, size.x, size.y);
    }
    return size;
}

SRectangle FontGetTextExtents(const std::string& text, int mode, TDrawView<IDrawFont>& view)
{
    IDrawFont* font = view.Access();
    if (font == nullptr)
    {
        return SRectangle{{0, 0}, {0, 0}};
    }
    const Geometry::Rectangle<double> extents = font->GetTextExtents(text.c_str(), mode);
    // Regroups four numbers into two pairs: x 1, y -9, width 40, height 12 become origin (1, -9)
    // and size (40, 12).
    return SRectangle{{extents.x, extents.y}, {extents.width, extents.height}};
}

void GradientAddColorStopRGB(double offset, double red, double green, double blue,
                             GradientDrawPatternWrapper& gradient)
{
    gradient.AddColorStopRGB(offset, red, green, blue);
}

void GradientAddColorStopRGBA(double offset, double red, double green, double blue, double alpha,
                              GradientDrawPatternWrapper& gradient)
{
    gradient.AddColorStopRGBA(offset, red, green, blue, alpha);
}

BitmapWrapper* LoadImageFile(const std::string& path)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    const CASEngine* engine = use.Wrapper();
    // Permission is checked before the file is opened. A missing engine, a forbidden path, an
    // unreadable image and a refused pixel count all look the same to the script: a null handle.
    if (engine == nullptr || !engine->GetAllowedFolders().MayRead(path.c_str()))
    {
        return nullptr;
    }
    bool hasAlpha = false;
    const wl::HBITMAP image = Graphics::LoadImageFile(path.c_str(), hasAlpha);
    if (image == nullptr)
    {
        return nullptr;
    }
    auto bitmap = std::make_unique<Graphics::CBitmap>(image);
    const Core::C2DSize size = bitmap->GetSize();
    // Sides are raised to 0 before the cast, since a negative int would turn into a huge unsigned
    // value. Multiplying as size_t also avoids int overflow: 70000 by 70000 is 4900000000, too
    // large for a 32-bit int.
    const std::size_t pixels = std::size_t(std::max(size.width, 0)) * std::size_t(std::max(size.height, 0));
    const std::shared_ptr<CBitmapPixels>& count = engine->GetBitmapPixels();
    // The size is known only after loading, so the count is asked last. When Take refuses, the
    // unique_ptr destroys the bitmap on return. The wrapper gets the same number that was taken,
    // and the two must stay equal.
    return count->Take(pixels) ? new BitmapWrapper(std::move(bitmap), count, pixels) : nullptr;
}

bool SaveImageFile(const BitmapWrapper& bitmap, const std::string& path)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    const CASEngine* engine = use.Wrapper();
    const Graphics::IBitmap* pixels = bitmap.Access();
    // The order matters: the write is the last operand, so it is reached only with live pixels, an
    // engine and a permitted path. Any earlier failure returns false and leaves the disk alone.
    return pixels != nullptr && engine != nullptr && engine->GetAllowedFolders().MayWrite(path.c_str()) &&
           Graphics::SaveBitmapAsPNG(*pixels, path.c_str());
}

// Bitmap memory lies outside the script library's counted heap: these
// bounds, one bitmap's and the engine's, are the ones that hold.
BitmapWrapper* CreateBitmap(int width, int height, int format)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    const CASEngine* engine = use.Wrapper();
    const auto pixels = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    // Take must stay the last test because it changes the engine's count when it succeeds. The
    // limits before it cut the evaluation short, so an oversized request takes nothing; a test
    // added after it could refuse a bitmap whose pixels are already counted.
    if (engine == nullptr || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        pixels > std::size_t(kMaxBitmapPixels) || !engine->GetBitmapPixels()->Take(pixels))
    {
        return nullptr;
    }
    return new BitmapWrapper(std::make_unique<Graphics::CDIBBitmap>(Core::C2DSize(width, height), format),
                             engine->GetBitmapPixels(), pixels);
}

// Only a run on the owner's thread while a canvas draws has a surface.
DrawSurfaceWrapper* GetCurrentContext()
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    const CASEngine* engine = use.Wrapper();
    // A non-null ASThread means that the active context belongs to a script thread, which gets no
    // canvas surface.
    if (engine == nullptr || ASThread::OfActiveContext() != nullptr)
    {
        return nullptr;
    }
    IDrawSurface* surface = AppEngine::GetCurrentDrawSurface();
    std::shared_ptr<const std::atomic<bool>> runLife = engine->GetRunLife();
    // The surface is passed by reference and stays owned by the canvas side. The Context holds a
    // share of the run's flag, so it can still read that flag after the run has ended and refuse
    // further drawing. Without a current surface or a run there is no Context.
    return surface != nullptr && runLife != nullptr ? new DrawSurfaceWrapper(*surface, std::move(runLife))
                                                    : nullptr;
}

// The enum has to exist before its values can be added. A failure does not stop the loop; the
// lowest code is what comes back, so -10 followed by -13 returns -13.
int RegisterEnum(asIScriptEngine& engine, const char* name,
                 std::initializer_list<std::pair<const char*, int>> values)
{
    int result = engine.RegisterEnum(name);
    for (const auto& [value, number] : values)
    {
        result = std::min(result, engine.RegisterEnumValue(name, value, number));
    }
    return result;
}

// These numbers are passed to the drawing interfaces unchanged, so they are part of the contract
// with the native side and not free to renumber. Those for extend, filter and blend mode equal
// cairo's own: over is 2 and multiply is 14, for example. Compiled and default arguments alike
// rely on them, so this runs before the functions that name the enums.
int RegisterEnums(asIScriptEngine& engine)
{
    return std::min({
        RegisterEnum(engine, "PatternExtend",
                     {{"kExtendNone", 0}, {"kExtendRepeat", 1}, {"kExtendReflect", 2}, {"kExtendPad", 3}}),
        RegisterEnum(engine, "PatternFilter",
                     {{"kFilterFast", 0},
                      {"kFilterGood", 1},
                      {"kFilterBest", 2},
                      {"kFilterNearest", 3},
                      {"kFilterBilinear", 4},
                      {"kFilterGaussian", 5}}),
        RegisterEnum(engine, "FontSlant", {{"kFontSlantNormal", 0}, {"kFontSlantItalic", 1}}),
        RegisterEnum(engine, "FontWeight", {{"kFontWeightNormal", 0}, {"kFontWeightBold", 1}}),
        RegisterEnum(engine, "TextExtentMode", {{"kTextBoundaries", 0}, {"kTextAsTypographicLine", 1}}),
        RegisterEnum(engine, "EPixelFormat", {{"k8Bits", 8}, {"k24Bits", 24}, {"k32Bits", 32}}),
        RegisterEnum(engine, "BlendMode",
                     {{"kDrawOpOver", 2},
                      {"kDrawOpXor", 11},
                      {"kDrawOpAdd", 12},
                      {"kDrawOpMultiply", 14},
                      {"kDrawOpDifference", 23}}),
    });
}

int RegisterValueTypes(asIScriptEngine& engine)
{
    // POD tells AngelScript that it may create, copy and drop these values as plain memory, so no
    // constructor or destructor is registered for them.
    constexpr asDWORD kPlain = asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS;
    // The elements of a braced list are evaluated from left to right, which ordinary function
    // arguments are not. The registrations depend on this: each type comes before its properties,
    // and XYCoordinates before the Rectangle that contains it. The other Register functions use
    // the same form for the same reason.
    return std::min({
        engine.RegisterObjectType("XYCoordinates", sizeof(SXYCoordinates),
                                  kPlain | asOBJ_APP_CLASS_ALLFLOATS),
        engine.RegisterObjectProperty("XYCoordinates", "double x", asOFFSET(SXYCoordinates, x)),
        engine.RegisterObjectProperty("XYCoordinates", "double y", asOFFSET(SXYCoordinates, y)),
        engine.RegisterObjectType("Rectangle", sizeof(SRectangle), kPlain),
        engine.RegisterObjectProperty("Rectangle", "XYCoordinates origin", asOFFSET(SRectangle, origin)),
        engine.RegisterObjectProperty("Rectangle", "XYCoordinates size", asOFFSET(SRectangle, size)),
    });
}

// A counted type with its AddRef and Release.
template <class T> int RegisterCountedType(asIScriptEngine& engine, const char* name)
{
    // The size is 0 because scripts hold such objects by handle and never lay them out themselves.
    // No factory is registered, so a script cannot construct one and has to get it from a function
    // or a getter.
    return std::min(
        {engine.RegisterObjectType(name, 0, asOBJ_REF),
         RegisterBehaviour(engine, name, asBEHAVE_ADDREF, {"void f()", ORVIK_SCRIPT_OBJ_LAST(AddRefOf<T>)}),
         RegisterBehaviour(engine, name, asBEHAVE_RELEASE,
                           {"void f()", ORVIK_SCRIPT_OBJ_LAST(ReleaseOf<T>)})});
}

// BuildContext is missing from these methods because its return type, Context, is not registered
// yet; RegisterContext adds it to Bitmap later.
int RegisterBitmap(asIScriptEngine& engine)
{
    return std::min(
        {RegisterCountedType<BitmapWrapper>(engine, "Bitmap"),
         RegisterMethods(engine, "Bitmap",
                         {
                             {"int get_width()const", ORVIK_SCRIPT_METHOD(BitmapWrapper, GetWidth)},
                             {"int get_height()const", ORVIK_SCRIPT_METHOD(BitmapWrapper, GetHeight)},
                         }),
         RegisterGlobalFunctions(
             engine,
             {
                 {"Bitmap@ LoadImageFile(const string& filePath)", ORVIK_SCRIPT_FUNCTION(LoadImageFile)},
                 {"bool SaveImageFile(const Bitmap& bmp,const string& filePath)",
                  ORVIK_SCRIPT_FUNCTION(SaveImageFile)},
                 {"Bitmap@  CreateBitmap(int width,int height,EPixelFormat format=Ov::Graphics::k32Bits)",
                  ORVIK_SCRIPT_FUNCTION(CreateBitmap)},
             })});
}

// Covers the views whose declarations need only built-in types, strings and the enums. The text of
// a declaration is not checked against the C++ function by the compiler, so a change to a method's
// parameters changes ViewCall's signature while the string stays as it was; both have to be edited
// together.
int RegisterViews(asIScriptEngine& engine)
{
    return std::min({
        RegisterCountedType<TDrawView<IDrawSettings>>(engine, "DrawSettings"),
        RegisterMethods(engine, "DrawSettings",
                        {
                            {"void set_lineWidth(double x)",
                             ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawSettings::SetLineWidth>::Call)},
                            {"void set_blendMode(BlendMode x)",
                             ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawSettings::SetBlendMode>::Call)},
                        }),
        RegisterCountedType<TDrawView<IDrawPath>>(engine, "DrawPath"),
        RegisterMethods(
            engine, "DrawPath",
            {
                {"void MoveTo(double x,double y)", ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::MoveTo>::Call)},
                {"void RelMoveTo(double dx,double dy)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::RelMoveTo>::Call)},
                {"void LineTo(double x,double y)", ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::LineTo>::Call)},
                {"void CurveTo(double x1,double y1,double x2, double y2,double x3, double y3)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::CurveTo>::Call)},
                {"void RelLineTo(double x,double y)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::RelLineTo>::Call)},
                {"void RelCurveTo(double x1,double y1,double x2, double y2,double x3, double y3)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::RelCurveTo>::Call)},
                {"void Arc(double xc,double yc,double radius, double angle1,double angle2)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::Arc>::Call)},
                {"void ArcNegative(double xc,double yc,double radius, double angle1,double angle2)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::ArcNegative>::Call)},
                {"void Rectangle(double x1,double y1,double w, double h)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::Rectangle>::Call)},
                {"void Text(const string&)", ORVIK_SCRIPT_OBJ_LAST(PathText)},
                {"void NewSubPath()", ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::NewSubPath>::Call)},
                {"void Close()", ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::Close>::Call)},
                {"void Clear()", ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPath::Clear>::Call)},
            }),
        RegisterCountedType<TDrawView<IDrawTransform>>(engine, "DrawTransform"),
        RegisterMethods(
            engine, "DrawTransform",
            {
                {"void Translate(double x,double y)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawTransform::Translate>::Call)},
                {"void Scale(double sx,double sy)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawTransform::Scale>::Call)},
                {"void Rotate(double x)", ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawTransform::Rotate>::Call)},
            }),
    });
}

int RegisterPatterns(asIScriptEngine& engine)
{
    int result = 0;
    // Both types get the same four methods, taken from DrawPatternWrapper. For the gradient this
    // holds only while a pointer to GradientDrawPatternWrapper is also a valid pointer to its
    // DrawPatternWrapper part.
    for (const char* type : {"DrawPattern", "GradientDrawPattern"})
    {
        result = std::min(
            {result,
             std::string_view(type) == "DrawPattern"
                 ? RegisterCountedType<DrawPatternWrapper>(engine, type)
                 : RegisterCountedType<GradientDrawPatternWrapper>(engine, type),
             RegisterMethods(
                 engine, type,
                 {
                     {"void SelectAsSource()", ORVIK_SCRIPT_METHOD(DrawPatternWrapper, SelectAsSource)},
                     {"void SelectAsMask()", ORVIK_SCRIPT_METHOD(DrawPatternWrapper, SelectAsMask)},
                     {"void SetExtend(PatternExtend ext)",
                      ORVIK_SCRIPT_METHOD(DrawPatternWrapper, SetExtend)},
                     {"void SetFilter(PatternFilter filter)",
                      ORVIK_SCRIPT_METHOD(DrawPatternWrapper, SetFilter)},
                 })});
    }
    // Colour stops exist on the gradient type alone, so a script cannot call them on a plain
    // pattern.
    return std::min(
        result,
        RegisterMethods(engine, "GradientDrawPattern",
                        {
                            {"void AddColorStopRGB(double offset,double r,double g,double b)",
                             ORVIK_SCRIPT_OBJ_LAST(GradientAddColorStopRGB)},
                            {"void AddColorStopRGBA(double offset,double r,double g,double b,double a)",
                             ORVIK_SCRIPT_OBJ_LAST(GradientAddColorStopRGBA)},
                        }));
}

// Runs after the bitmap and pattern registrations, whose types appear in these declarations. A
// Context's source and mask share the type DrawPatternSelect; the getter stored in each view
// decides which of the two a call reaches. With the defaults, SetBitmap(bmp) arrives in
// SelectSetBitmap as x 0, y 0, extend 0 and filter 4.
int RegisterSelectFactoryFont(asIScriptEngine& engine)
{
    return std::min({
        RegisterCountedType<TDrawView<IDrawPatternSelect>>(engine, "DrawPatternSelect"),
        RegisterMethods(engine, "DrawPatternSelect",
                        {
                            {"void SetRGB(double r,double g,double b)",
                             ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPatternSelect::SetRGB>::Call)},
                            {"void SetRGBA(double r,double g,double b,double a)",
                             ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawPatternSelect::SetRGBA>::Call)},
                            {"void SetBitmap(const Bitmap& bmp,double x=0, double y=0,"
                             "PatternExtend ext=Ov::Graphics::kExtendNone,"
                             "PatternFilter filter=Ov::Graphics::kFilterBilinear)",
                             ORVIK_SCRIPT_OBJ_LAST(SelectSetBitmap)},
                        }),
        RegisterCountedType<TDrawView<IDrawPatternFactory>>(engine, "DrawPatternFactory"),
        RegisterMethods(
            engine, "DrawPatternFactory",
            {
                {"DrawPattern@ NewRGB(double r,double g,double b)", ORVIK_SCRIPT_OBJ_LAST(FactoryNewRGB)},
                {"DrawPattern@ NewRGBA(double r,double g,double b,double a)",
                 ORVIK_SCRIPT_OBJ_LAST(FactoryNewRGBA)},
                {"GradientDrawPattern@ NewLinearGradient(double x0,double y0,double x1,double y1)",
                 ORVIK_SCRIPT_OBJ_LAST(FactoryNewLinearGradient)},
                {"GradientDrawPattern@ NewRadialGradient(double cx0,double cy0,double radius1,"
                 "double cx1,double cy1,double radius2)",
                 ORVIK_SCRIPT_OBJ_LAST(FactoryNewRadialGradient)},
            }),
        RegisterCountedType<TDrawView<IDrawFont>>(engine, "DrawFont"),
        RegisterMethods(
            engine, "DrawFont",
            {
                {"void SelectFontFace(const string& family, FontSlant slant=Ov::Graphics::kFontSlantNormal, "
                 "FontWeight weight=Ov::Graphics::kFontWeightNormal)",
                 ORVIK_SCRIPT_OBJ_LAST(FontSelectFontFace)},
                {"void SetFontSize(double size)",
                 ORVIK_SCRIPT_OBJ_LAST(ViewCall<&IDrawFont::SetFontSize>::Call)},
                {"XYCoordinates GetTextSize(const string& text,"
                 "TextExtentMode mode=Ov::Graphics::kTextAsTypographicLine)",
                 ORVIK_SCRIPT_OBJ_LAST(FontGetTextSize)},
                {"Rectangle GetTextExtents(const string& text,"
                 "TextExtentMode mode=Ov::Graphics::kTextAsTypographicLine)",
                 ORVIK_SCRIPT_OBJ_LAST(FontGetTextExtents)},
            }),
    });
}

// Comes last because its getters name all the view types. They return references and not handles,
// in line with ContextView, which adds no reference: declared with @, each call would let the
// script release one that was never counted. BuildContext and GetCurrentContext do return handles,
// so they have to supply a reference.
int RegisterContext(asIScriptEngine& engine)
{
    return std::min({
        RegisterCountedType<DrawSurfaceWrapper>(engine, "Context"),
        RegisterMethods(
            engine, "Context",
            {
                {"DrawSettings& get_settings()",
                 ORVIK_SCRIPT_OBJ_LAST(ContextView<&DrawSurfaceWrapper::settings>)},
                {"DrawPath& get_path()", ORVIK_SCRIPT_OBJ_LAST(ContextView<&DrawSurfaceWrapper::path>)},
                {"DrawPatternSelect& get_source()",
                 ORVIK_SCRIPT_OBJ_LAST(ContextView<&DrawSurfaceWrapper::source>)},
                {"DrawPatternSelect& get_mask()",
                 ORVIK_SCRIPT_OBJ_LAST(ContextView<&DrawSurfaceWrapper::mask>)},
                {"DrawTransform& get_transform()",
                 ORVIK_SCRIPT_OBJ_LAST(ContextView<&DrawSurfaceWrapper::transform>)},
                {"DrawFont& get_font()", ORVIK_SCRIPT_OBJ_LAST(ContextView<&DrawSurfaceWrapper::font>)},
                {"DrawPatternFactory& get_patterns()",
                 ORVIK_SCRIPT_OBJ_LAST(ContextView<&DrawSurfaceWrapper::patterns>)},
                {"void Paint()", ORVIK_SCRIPT_OBJ_LAST(SurfaceCall<&IDrawSurface::Paint>::Call)},
                {"void PaintWithAlpha(double alpha)",
                 ORVIK_SCRIPT_OBJ_LAST(SurfaceCall<&IDrawSurface::PaintWithAlpha>::Call)},
                {"void PaintWithMask()",
                 ORVIK_SCRIPT_OBJ_LAST(SurfaceCall<&IDrawSurface::PaintWithMask>::Call)},
                {"void StrokePath()", ORVIK_SCRIPT_OBJ_LAST(SurfaceCall<&IDrawSurface::StrokePath>::Call)},
                {"void FillPath()", ORVIK_SCRIPT_OBJ_LAST(SurfaceCall<&IDrawSurface::FillPath>::Call)},
                {"void ClipWithPath()",
                 ORVIK_SCRIPT_OBJ_LAST(SurfaceCall<&IDrawSurface::ClipWithPath>::Call)},
                {"void SaveState()", ORVIK_SCRIPT_OBJ_LAST(SurfaceCall<&IDrawSurface::SaveState>::Call)},
                {"void RestoreState()",
                 ORVIK_SCRIPT_OBJ_LAST(SurfaceCall<&IDrawSurface::RestoreState>::Call)},
                {"void WriteText(const string&)", ORVIK_SCRIPT_OBJ_LAST(ContextWriteText)},
            }),
        RegisterMethods(engine, "Bitmap",
                        {{"Context@ BuildContext()", ORVIK_SCRIPT_METHOD(BitmapWrapper, BuildContext)}}),
        RegisterGlobalFunctions(engine,
                                {{"Context@ GetCurrentContext()", ORVIK_SCRIPT_FUNCTION(GetCurrentContext)}}),
    });
}
} // namespace

int RegisterGraphicsScriptAPI(asIScriptEngine& engine)
{
    // Selecting the namespace is the first element, so that everything after it is registered
    // inside "Ov::Graphics". The default arguments spell that namespace out in full.
    const int result =
        std::min({engine.SetDefaultNamespace("Ov::Graphics"), RegisterEnums(engine),
                  RegisterValueTypes(engine), RegisterBitmap(engine), RegisterViews(engine),
                  RegisterPatterns(engine), RegisterSelectFactoryFont(engine), RegisterContext(engine)});
    // A separate statement, so the reset cannot happen before the registrations are done. It runs
    // even after an error, which keeps later registrations on this engine out of "Ov::Graphics".
    return std::min({result, engine.SetDefaultNamespace(""), 0});
}
} // namespace Orvik::AngelScriptEngine
