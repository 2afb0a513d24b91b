/*
 * Keeps the camera's values and turns them into GL matrices. A changed translation, rotation or
 * ratio only invalidates the window; Render builds the modelview matrix from the stored values at
 * the next paint and calls DrawScene inside it. OnResize sets the viewport, the projection and the
 * lasting GL state. Both issue GL calls and so need the current context that the base class
 * provides around them.
 */
#include "graphics/opengl/COpenGLWidget.h"

#include "graphics/opengl/RotationMatrices.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace Orvik::GUI::OpenGL
{
namespace
{
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kOneOverPi = 0.3183098861837907;
// GL 1.3's, not in the 1.1 header.
constexpr GLenum kMultisample = 0x809D;

// The result is narrowed to float, so an angle need not come back from ToDegrees bit for bit.
float ToRadians(float degrees)
{
    return static_cast<float>(degrees * kDegreesToRadians);
}

float ToDegrees(float radians)
{
    return static_cast<float>((radians * 180.0f) * kOneOverPi);
}
} // namespace

COpenGLWidget::COpenGLWidget() : COpenGLWidgetBase(true), m_controller(*this, &CWidget::GetMouseTarget()) {}

// The event comes last, so a listener that reads the value back gets the new one. An equal value
// stays silent, which also ends a loop between two listeners that set each other.
void COpenGLWidget::SetValue(float& stored, float value, Core::CEventProvider& event)
{
    if (value != stored)
    {
        stored = value;
        Invalidate();
        event.Notify();
    }
}

void COpenGLWidget::SetTranslationX(float value)
{
    SetValue(m_translation.x, value, m_translationXChanged);
}

void COpenGLWidget::SetTranslationY(float value)
{
    SetValue(m_translation.y, value, m_translationYChanged);
}

void COpenGLWidget::SetTranslationZ(float value)
{
    SetValue(m_translation.z, value, m_translationZChanged);
}

float COpenGLWidget::GetRotationX() const
{
    return ToDegrees(m_rotation.x);
}

float COpenGLWidget::GetRotationY() const
{
    return ToDegrees(m_rotation.y);
}

float COpenGLWidget::GetRotationZ() const
{
    return ToDegrees(m_rotation.z);
}

void COpenGLWidget::SetRotationX(float degrees)
{
    // The comparison is made in radians: 90 is compared and stored as about 1.5708.
    SetValue(m_rotation.x, ToRadians(degrees), m_rotationXChanged);
}

void COpenGLWidget::SetRotationY(float degrees)
{
    SetValue(m_rotation.y, ToRadians(degrees), m_rotationYChanged);
}

void COpenGLWidget::SetRotationZ(float degrees)
{
    SetValue(m_rotation.z, ToRadians(degrees), m_rotationZChanged);
}

// Ratios have no changed event, so the ratio setters do not go through SetValue.
void COpenGLWidget::SetXRatio(float ratio)
{
    if (ratio != m_ratios.x)
    {
        m_ratios.x = ratio;
        Invalidate();
    }
}

void COpenGLWidget::SetYRatio(float ratio)
{
    if (ratio != m_ratios.y)
    {
        m_ratios.y = ratio;
        Invalidate();
    }
}

void COpenGLWidget::SetZRatio(float ratio)
{
    if (ratio != m_ratios.z)
    {
        m_ratios.z = ratio;
        Invalidate();
    }
}

// Leaves the current view alone; the value takes effect at the next ResetView.
void COpenGLWidget::SetDefaultRotationX(float degrees)
{
    m_defaultRotation.x = ToRadians(degrees);
}

void COpenGLWidget::SetDefaultRotationY(float degrees)
{
    m_defaultRotation.y = ToRadians(degrees);
}

void COpenGLWidget::SetDefaultRotationZ(float degrees)
{
    m_defaultRotation.z = ToRadians(degrees);
}

void COpenGLWidget::ResetView()
{
    // Everything is in place before the first event, so no listener sees a half-reset camera.
    m_rotation = m_defaultRotation;
    m_translation = m_defaultTranslation;
    Invalidate();
    m_translationXChanged.Notify();
    m_translationYChanged.Notify();
    m_translationZChanged.Notify();
    NotifyRotations();
}

// Replaces the three angles together; all three events fire, even for an angle that stays the
// same.
void COpenGLWidget::SetRotations(const CVector3& radians)
{
    m_rotation = radians;
    Invalidate();
    NotifyRotations();
}

void COpenGLWidget::NotifyRotations()
{
    m_rotationXChanged.Notify();
    m_rotationYChanged.Notify();
    m_rotationZChanged.Notify();
}

void COpenGLWidget::OnResize()
{
    const Core::C2DSize size = GetDeviceSize();
    glViewport(0, 0, size.width, size.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A window of no height keeps a square aspect rather than an infinite one.
    const float aspect =
        size.height > 0 ? static_cast<float>(size.width) / static_cast<float>(size.height) : 1.0f;
    // A window of 800 by 600 has an aspect of about 1.33. The eye looks along negative z, so only
    // what ends up between -0.1 and -100 is seen.
    gluPerspective(45.0, aspect, static_cast<double>(0.1f), 100.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Render does not set this state again, so a drawing that alters it affects later frames until
    // the next resize.
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(kMultisample);
}

void COpenGLWidget::Render()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // GL applies the last call first: vertices are scaled, then rotated, then moved. The ratios
    // thus act along the model's own axes, and the rotation turns about its origin.
    glTranslatef(m_translation.x, m_translation.y, m_translation.z);
    const CMatrix4 rotation = RotationMatrixFromAngles(m_rotation.x, m_rotation.y, m_rotation.z);
    glMultMatrixf(rotation.data());
    glScalef(m_ratios.x, m_ratios.y, m_ratios.z);
    DrawScene();
    glPopMatrix();
}
} // namespace Orvik::GUI::OpenGL
