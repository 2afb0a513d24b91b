#pragma once

#include "graphics/CairoDrawSurface.h"

#include <cairo.h>

#include <limits>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{
// The largest count a skin can publish.
constexpr int kLargestCount = std::numeric_limits<int>::max();

struct CDevicePoint
{
    double x = 0.0;
    double y = 0.0;
};

// One stroked or filled path, or one text, in device pixels.
struct CPrimitive
{
    char kind = 'S'; // S stroke, F fill, T text
    std::vector<CDevicePoint> points;
    double lineWidth = 0.0;
    int antialias = 0;
    std::string text;
};

// A cairo image surface that records what drawers stroke, fill and write,
// with the points of each path and the position of each text in device
// pixels, after every transformation. With counting set it only counts
// them and allocates nothing of its own.
class CRecordingSurface : public Graphics::CairoDrawSurface, private Graphics::IDrawPath
{
public:
    CRecordingSurface(int width, int height, bool counting = false);
    ~CRecordingSurface() override;

    // Limits the clip to the rectangle.
    void Clip(double x, double y, double width, double height);

    Graphics::IDrawPath& GetPath() override { return *this; }
    void StrokePath() override;
    void FillPath() override;
    void WriteText(const char* text) override;
    void SetLineWidth(double width) override;
    void SetAntialias(int antialias) override;

    std::vector<CPrimitive> primitives;
    long long strokes = 0;
    long long fills = 0;
    long long texts = 0;
    long long pathPoints = 0;

private:
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void Arc(double xc, double yc, double radius, double angle1, double angle2) override;
    void ArcNegative(double xc, double yc, double radius, double angle1, double angle2) override;
    void Rectangle(double x, double y, double width, double height) override;
    void RelMoveTo(double dx, double dy) override;
    void RelLineTo(double dx, double dy) override;
    void RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) override;
    void Text(const char* text) override;
    void NewSubPath() override;
    void Close() override;
    void Clear() override;
    void GetExtents(double& x1, double& y1, double& x2, double& y2) override;

    void Record(double x, double y);
    void Finish(char kind);

    Graphics::IDrawPath& Inner() { return CairoDrawSurface::GetPath(); }

    bool m_counting;
    double m_lineWidth = 1.0;
    int m_antialias = 0;
    std::vector<CDevicePoint> m_path;
};
} // namespace Orvik::DataModel::GUIWidgets::Testing
