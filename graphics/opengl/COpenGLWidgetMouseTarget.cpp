/*
 * Turns mouse input into changes of the widget's view: a left drag rotates or pans it, the wheel
 * moves it along z and a right press resets it. OnLeftButtonDown stores the start point, and each
 * drag event then works on the step from m_last to the present point in device pixels. OnMouseDrag
 * reads the viewport and projection from the context and hands them to Pan or Rotate, which write
 * back through the widget's setters. BeginCapture goes before a change and EndCapture after it;
 * for a drag the pair is split between press and release.
 */
#include "graphics/opengl/COpenGLWidget.h"

#include "graphics/opengl/RotationMatrices.h"
#include "gui/DpiScaling.h"
#include "gui/IMouseEvent.h"
#include "gui/IMouseWheelEvent.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace Orvik::GUI::OpenGL
{
namespace
{
constexpr float kShortest = 4.37114e-5f;
constexpr double kMouseOneOverPi = 0.3183098861837907;
constexpr float kWheelStep = 0.3f;
constexpr float kFineWheelStep = 0.03f;
// Bounds of the z translation set by the wheel: one step up from -9.9 gives -10.2, which is held
// at -10.
constexpr float kNearest = -10.0f;
constexpr float kFarthest = 0.0f;
} // namespace

COpenGLWidget::CMouseTarget::CMouseTarget(COpenGLWidget& widget, IMouseTarget* next)
    : GUI::CMouseTarget(next), m_widget(widget)
{
}

Core::C2DPoint COpenGLWidget::CMouseTarget::ToDevice(const IMouseEvent& event) const
{
    const double scale = m_widget.GetScaleFactor();
    const Core::C2DPoint point = event.GetPosition();
    return {RoundScaled(point.x * scale), RoundScaled(point.y * scale)};
}

void COpenGLWidget::CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    m_widget.m_viewCapture.BeginCapture();
    m_last = ToDevice(event);
    m_dragging = true;
}

void COpenGLWidget::CMouseTarget::OnLeftButtonUp(const IMouseEvent&)
{
    m_dragging = false;
    m_widget.m_viewCapture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnRightButtonDown(const IMouseEvent&)
{
    m_widget.m_viewCapture.BeginCapture();
    m_widget.ResetView();
    m_widget.m_viewCapture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    m_widget.m_viewCapture.BeginCapture();
    const float step = event.IsKeyDown(kModifierShift) ? kFineWheelStep : kWheelStep;
    const float z = m_widget.m_translation.z - static_cast<float>(event.GetWheelSteps()) * step;
    m_widget.SetTranslationZ(std::min(std::max(z, kNearest), kFarthest));
    m_widget.m_viewCapture.EndCapture();
}

bool COpenGLWidget::CMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    if (!m_dragging)
    {
        return true;
    }
    const Core::C2DPoint point = ToDevice(event);
    const Core::C2DSize size = m_widget.GetDeviceSize();
    if (size.width > 1 && size.height > 1 && m_widget.MakeCurrent())
    {
        CViewProjection view;
        glGetIntegerv(GL_VIEWPORT, view.viewport.data());
        glGetDoublev(GL_PROJECTION_MATRIX, view.projection.data());
        // Released before the branch because Rotate makes the context current again by itself, and
        // each success needs its own release.
        m_widget.ReleaseCurrent();
        if (event.IsKeyDown(kModifierCtrl) ||
            (event.IsButtonDown(kMouseLeft) && event.IsButtonDown(kMouseRight)))
        {
            Pan(view, point);
        }
        else
        {
            Rotate(view, point, size);
        }
    }
    // Moves on even when the view could not be read, so that the next event does not make up the
    // lost step in one jump.
    m_last = point;
    return true;
}

void COpenGLWidget::CMouseTarget::Pan(const CViewProjection& view, const Core::C2DPoint& point)
{
    const float depth = m_widget.m_translation.z;
    // When the projection cannot be inverted, both points come back as (0, 0, depth), so the
    // differences are 0 and nothing moves.
    const CVector3 from = PointOnViewPlane(m_last, depth, view);
    const CVector3 to = PointOnViewPlane(point, depth, view);
    // Window y grows downwards and is used unflipped.
    m_widget.SetTranslationX(m_widget.m_translation.x + (to.x - from.x));
    // With an upright projection a drag downwards puts to.y above from.y, so subtracting the
    // difference moves the view down with the pointer.
    m_widget.SetTranslationY(m_widget.m_translation.y - (to.y - from.y));
}

void COpenGLWidget::CMouseTarget::Rotate(const CViewProjection& view, const Core::C2DPoint& point,
                                         const Core::C2DSize& size)
{
    float centreX = static_cast<float>(size.width) / 2.0f;
    float centreY = static_cast<float>(size.height) / 2.0f;
    // A translation point in the eye plane has no projection: the window's
    // centre stands in for it.
    float projectedX = 0.0f;
    float projectedY = 0.0f;
    if (ProjectToWindow(m_widget.m_translation, view, size.height, projectedX, projectedY) &&
        std::isfinite(projectedX) && std::isfinite(projectedY))
    {
        centreX = projectedX;
        centreY = projectedY;
    }
    const CVector3 a =
        SphereVector(static_cast<float>(m_last.x), static_cast<float>(m_last.y), centreX, centreY, size);
    const CVector3 b =
        SphereVector(static_cast<float>(point.x), static_cast<float>(point.y), centreX, centreY, size);
    // Rounding can put the product of two unit vectors just beyond 1, where acos gives NaN. In a
    // window 801 wide with the centre at x = 400, a level drag from the centre to x = 600 goes
    // from (0, 0, 1) to (0.5, 0, 0.866): 30 degrees about +y.
    const float dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0f, 1.0f);
    const float degrees = static_cast<float>((std::acos(dot) * 180.0f) * kMouseOneOverPi);
    CVector3 axis{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length <= kShortest || !m_widget.MakeCurrent())
    {
        return;
    }
    axis = {axis.x / length, axis.y / length, axis.z / length};
    CMatrix4 product{};
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The new turn stands left of the stored rotation in the product, so it acts last on a vertex
    // and its axis stays fixed to the eye, not to the turned object.
    glRotatef(degrees, axis.x, axis.y, axis.z);
    const CVector3& current = m_widget.m_rotation;
    glMultMatrixf(RotationMatrixFromAngles(current.x, current.y, current.z).data());
    glGetFloatv(GL_MODELVIEW_MATRIX, product.data());
    glPopMatrix();
    m_widget.ReleaseCurrent();
    const CAngles angles = AnglesFromRotationMatrix(product);
    m_widget.SetRotations({angles.x, angles.y, angles.z});
}
} // namespace Orvik::GUI::OpenGL
