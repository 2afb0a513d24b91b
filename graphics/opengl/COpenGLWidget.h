#pragma once

#include "datamodel/core/CCapture.h"
#include "foundation/core/CEventProvider.h"
#include "graphics/opengl/COpenGLWidgetBase.h"
#include "graphics/opengl/Trackball.h"
#include "gui/CMouseTarget.h"

namespace Orvik::GUI::OpenGL
{
// The OpenGL widget with a camera: a translation, a rotation given as three
// angles (stored in radians, exchanged in degrees) and three scale ratios,
// applied to the modelview matrix before DrawScene; a fixed perspective
// projection; and a mouse controller for trackball rotation, panning, wheel
// zoom and a reset of the view, each gesture bracketed by the view capture.
class COpenGLWidget : public COpenGLWidgetBase
{
public:
    // Left drags rotate (pan with Control or both buttons), the wheel moves
    // along z, the right button resets the view; every other call goes on
    // to the next target.
    class CMouseTarget : public GUI::CMouseTarget
    {
    public:
        CMouseTarget(COpenGLWidget& widget, IMouseTarget* next);

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        bool OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        bool IsDragging() const { return m_dragging; }

    private:
        // A logical event position in device pixels.
        Core::C2DPoint ToDevice(const IMouseEvent& event) const;
        void Pan(const CViewProjection& view, const Core::C2DPoint& point);
        void Rotate(const CViewProjection& view, const Core::C2DPoint& point, const Core::C2DSize& size);

        COpenGLWidget& m_widget;
        bool m_dragging = false;
        Core::C2DPoint m_last;
    };

    COpenGLWidget();

    IMouseTarget& GetMouseTarget() override { return m_controller; }

    float GetTranslationX() const { return m_translation.x; }
    float GetTranslationY() const { return m_translation.y; }
    float GetTranslationZ() const { return m_translation.z; }
    void SetTranslationX(float value);
    void SetTranslationY(float value);
    void SetTranslationZ(float value);
    // Degrees.
    float GetRotationX() const;
    float GetRotationY() const;
    float GetRotationZ() const;
    void SetRotationX(float degrees);
    void SetRotationY(float degrees);
    void SetRotationZ(float degrees);
    float GetXRatio() const { return m_ratios.x; }
    float GetYRatio() const { return m_ratios.y; }
    float GetZRatio() const { return m_ratios.z; }
    void SetXRatio(float ratio);
    void SetYRatio(float ratio);
    void SetZRatio(float ratio);
    void SetDefaultTranslationX(float value) { m_defaultTranslation.x = value; }
    void SetDefaultTranslationY(float value) { m_defaultTranslation.y = value; }
    void SetDefaultTranslationZ(float value) { m_defaultTranslation.z = value; }
    void SetDefaultRotationX(float degrees);
    void SetDefaultRotationY(float degrees);
    void SetDefaultRotationZ(float degrees);
    // Back to the default translation and rotation (the ratios stay); all
    // six events fire, changed or not.
    void ResetView();

    Core::IEventProvider& GetTranslationXChangedEvent() { return m_translationXChanged; }
    Core::IEventProvider& GetTranslationYChangedEvent() { return m_translationYChanged; }
    Core::IEventProvider& GetTranslationZChangedEvent() { return m_translationZChanged; }
    Core::IEventProvider& GetRotationXChangedEvent() { return m_rotationXChanged; }
    Core::IEventProvider& GetRotationYChangedEvent() { return m_rotationYChanged; }
    Core::IEventProvider& GetRotationZChangedEvent() { return m_rotationZChanged; }
    Core::ICapture& GetViewCapture() { return m_viewCapture; }

protected:
    void OnResize() override;
    void Render() override;
    // Model coordinates with the camera applied; nothing by default.
    virtual void DrawScene() {}

private:
    void SetValue(float& stored, float value, Core::CEventProvider& event);
    void SetRotations(const CVector3& radians);
    void NotifyRotations();

    CVector3 m_translation;
    CVector3 m_defaultTranslation;
    CVector3 m_ratios{1.0f, 1.0f, 1.0f};
    // Radians.
    CVector3 m_rotation;
    CVector3 m_defaultRotation;
    CMouseTarget m_controller;
    Core::CEventProvider m_translationXChanged;
    Core::CEventProvider m_translationYChanged;
    Core::CEventProvider m_translationZChanged;
    Core::CEventProvider m_rotationXChanged;
    Core::CEventProvider m_rotationYChanged;
    Core::CEventProvider m_rotationZChanged;
    // A gesture bracket without a value of its own.
    Core::CCapture m_viewCapture;
};
} // namespace Orvik::GUI::OpenGL
