/*
 * Puts the whole drawing interface family over one cairo context. The surface itself answers as
 * settings, transform, clipping, font and pattern factory, while path, source and mask are member
 * objects handed out by reference. A source goes straight into the context, but a mask comes back
 * to the surface through SetMaskPattern, whether it is chosen by the mask selector or by a
 * CairoPattern. Patterns know the surface only through a weak pointer to m_self, so they may
 * outlive it.
 */
#pragma once

#include "graphics/CairoPath.h"
#include "graphics/IDrawSurface.h"

#include <cairo.h>
#include <memory>

namespace Orvik::Graphics
{
class IBitmap;
class IFontDescription;

// The draw surface over one cairo context: every drawing state lives in the
// context; the surface adds the mask pattern, angles in degrees, text
// metrics, pixel snapping and the bridges to device contexts and bitmaps.
class CairoDrawSurface : public virtual IDrawSurface,
                         public virtual IDrawSettings,
                         public virtual IDrawTransform,
                         public virtual IDrawClipping,
                         public virtual IDrawFont,
                         public virtual IDrawPatternFactory
{
public:
    // Takes its own references to the context.
    explicit CairoDrawSurface(cairo_t* cairo);
    ~CairoDrawSurface() override;
    // A memberwise copy would duplicate the raw cairo pointers without taking references, and the
    // copied mask selector would still point at the first surface.
    CairoDrawSurface(const CairoDrawSurface&) = delete;
    CairoDrawSurface& operator=(const CairoDrawSurface&) = delete;

    // Null once the surface let its context go.
    cairo_t* GetCairo() const { return m_cairo; }
    // Replaces the mask pattern (null: none); the surface takes a reference.
    void SetMaskPattern(cairo_pattern_t* pattern);

    // The const and non-const forms are separate overrides, so that a const surface gives out only
    // const interface pointers.
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;

    // These accessors return the surface itself or one of its members. The caller owns nothing,
    // and a reference must not be used after the surface is destroyed.
    IDrawSettings& GetSettings() override { return *this; }
    IDrawPath& GetPath() override { return m_path; }
    IDrawPatternSelect& GetSource() override { return m_source; }
    // Cairo takes a mask as an argument of the masking call and keeps no current mask in the
    // context, so this selector works on the surface instead of the context.
    IDrawPatternSelect& GetMask() override { return m_maskSelector; }
    IDrawTransform& GetTransform() override { return *this; }
    IDrawClipping& GetClipping() override { return *this; }
    IDrawFont& GetFont() override { return *this; }
    IDrawPatternFactory& GetPatterns() override { return *this; }
    void Paint() override;
    void PaintWithAlpha(double alpha) override;
    void PaintWithMask() override;
    void StrokePath() override;
    void FillPath() override;
    void ClipWithPath() override;
    void WriteText(const char* text) override;
    void SaveState() override;
    void RestoreState() override;
    void PushGroup() override;
    IDrawPattern* PopGroup() override;
    void ShowPage() override;
    void Flush() override;
    void MarkDirty() override;
    void GetDeviceScale(double& sx, double& sy) override;
    void SnapToDevicePixel(double& x, double& y) override;

    void SetAntialias(int antialias) override;
    void SetBlendMode(int mode) override;
    void SetFillRule(int rule) override;
    void SetTolerance(double tolerance) override;
    void SetLineWidth(double width) override;
    void SetLineCap(int cap) override;
    void SetLineJoin(int join) override;
    void SetDash(const double* dashes, int count, double offset) override;

    void Translate(double tx, double ty) override;
    void Scale(double sx, double sy) override;
    void Rotate(double degrees) override;

    Geometry::Rectangle<double> GetClipExtents() override;
    Containers::IConstIterator<Geometry::Rectangle<double>>* CreateClipRectangles() override;
    bool IsInClip(double x, double y) override;

    Geometry::Rectangle<double> GetTextExtents(const char* text, int mode) override;
    void GetTextSize(const char* text, int mode, double& width, double& height) override;
    bool GetPrefixWidths(const char* text, const char* suffix, std::vector<double>& widths,
                         double& wholeWidth) override;
    void SelectFontFace(const char* family, int slant, int weight) override;
    void SetFontSize(double size) override;
    void SetNativeFont(wl::HFONT font) override;
    void SetFont(IFont* font) override;

    IDrawPattern* NewRGB(double red, double green, double blue) override;
    IDrawPattern* NewRGBA(double red, double green, double blue, double alpha) override;
    IDrawPattern* NewBitmap(const IBitmap& bitmap, double x, double y) override;
    IGradientDrawPattern* NewLinearGradient(double x0, double y0, double x1, double y1) override;
    IGradientDrawPattern* NewRadialGradient(double cx0, double cy0, double radius0, double cx1, double cy1,
                                            double radius1) override;

protected:
    // Flushes and drops the context (the path and source keep theirs until
    // destruction).
    void ReleaseCairo();

private:
    // Selects sources on the context directly, without going through the surface. It holds its own
    // reference, so the context stays valid for it even after the surface has dropped m_cairo.
    class CairoSourcePatternSelector : public IDrawPatternSelect
    {
    public:
        // Each selector pairs one cairo_reference with one cairo_destroy. Cairo accepts null in
        // both calls, so a null context does no harm here.
        explicit CairoSourcePatternSelector(cairo_t* cairo) : m_cairo(cairo_reference(cairo)) {}
        ~CairoSourcePatternSelector() override { cairo_destroy(m_cairo); }
        // A copy would end in a second cairo_destroy for a single reference.
        CairoSourcePatternSelector(const CairoSourcePatternSelector&) = delete;
        CairoSourcePatternSelector& operator=(const CairoSourcePatternSelector&) = delete;
        void SetRGB(double red, double green, double blue) override;
        void SetRGBA(double red, double green, double blue, double alpha) override;
        void SetBitmap(const IBitmap& bitmap, double x, double y, int extend, int filter) override;

    private:
        cairo_t* m_cairo;
    };

    // Keeps only a reference back to the surface that contains it, which is enough because it is a
    // member and goes away with that surface.
    class CairoMaskPatternSelector : public IDrawPatternSelect
    {
    public:
        explicit CairoMaskPatternSelector(CairoDrawSurface& surface) : m_surface(surface) {}
        void SetRGB(double red, double green, double blue) override;
        void SetRGBA(double red, double green, double blue, double alpha) override;
        void SetBitmap(const IBitmap& bitmap, double x, double y, int extend, int filter) override;

    private:
        CairoDrawSurface& m_surface;
    };

    void ApplyFont(const IFontDescription& description, wl::HFONT font);
    // CairoPattern takes a reference of its own to the cairo pattern, so the one that came from
    // creating the pattern still has to be dropped by its holder.
    IDrawPattern* WrapPattern(cairo_pattern_t* pattern);
    IGradientDrawPattern* WrapGradient(cairo_pattern_t* pattern);

    // Declared before m_path and m_source because members are initialised in this order.
    // Destruction runs the other way: the shared cell in m_self goes before the source selector
    // and the path release their references.
    cairo_t* m_cairo;
    CairoPath m_path;
    // Held here because the context has no slot for it. For the same reason cairo_save and
    // cairo_restore do not cover it.
    cairo_pattern_t* m_mask = nullptr;
    // Mutable, so that const members can set it too.
    mutable IBitmap* m_bitmapView = nullptr;
    CairoMaskPatternSelector m_maskSelector;
    CairoSourcePatternSelector m_source;
    // Patterns find the surface through it while it lives.
    std::shared_ptr<CairoDrawSurface*> m_self;
};

// A bitmap's pixels as a cairo pattern whose pixel (x, y) lies at the
// user-space origin; null when the bitmap gives no surface.
cairo_pattern_t* CreateBitmapPattern(const IBitmap& bitmap, double x, double y, int extend, int filter);
} // namespace Orvik::Graphics
