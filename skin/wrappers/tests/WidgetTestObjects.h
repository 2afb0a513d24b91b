/*
 * Imitates viewer configurations, parameter controls, buttons, pads and graph drawers with plain
 * fields that start at values a test can recognise. Zoom, offset and control position announce
 * their changes through an event provider, and the value is stored before the notification so that
 * a listener reads the new one. The remaining setters store silently, and a test that needs their
 * event has to raise it on the public provider.
 */
#pragma once

#include "datamodel/core/CCapture.h"
#include "foundation/core/CEventProvider.h"

#include <algorithm>

namespace Orvik::AppEngine::Testing
{
// Small stand-ins for the bindings and drawers of the skin widgets, with
// the members the publishers call.

class CTestViewerConfig
{
public:
    int GetPositionsCount() const { return positionsCount; }
    void SetPositionsCount(int count) { positionsCount = count; }
    double GetZoom() const { return zoom; }
    void SetZoom(double value)
    {
        // Zoom never goes below 1: writing 0.5 stores 1.0. NaN also stores 1.0, because std::max
        // returns its first argument when the comparison fails. The event follows even if the
        // stored value did not change.
        zoom = std::max(1.0, value);
        zoomChanged.Notify();
    }
    double GetOffset() const { return offset; }
    void SetOffset(double value)
    {
        // Unlike the zoom, the offset is stored without limits.
        offset = value;
        offsetChanged.Notify();
    }
    Core::IEventProvider& GetZoomChangedEvent() { return zoomChanged; }
    Core::IEventProvider& GetOffsetChangedEvent() { return offsetChanged; }

    int positionsCount = 11;
    double zoom = 2.0;
    double offset = 0.25;
    Core::CEventProvider zoomChanged;
    Core::CEventProvider offsetChanged;
};

// A parameter control: positions limited to 0..1, nothing while disabled.
class CTestParamControl
{
public:
    double GetPosition() const { return position; }
    void SetPosition(double value)
    {
        if (!enabled)
        {
            return;
        }
        const double limited = std::clamp(value, 0.0, 1.0);
        // Compares after limiting, so only a real change notifies: from 0.5, writing 1.7 stores
        // 1.0 and fires once, and writing 1.7 again is silent.
        if (limited != position)
        {
            position = limited;
            positionChanged.Notify();
        }
    }
    Core::IEventProvider& GetPositionChangedEvent() { return positionChanged; }
    Core::ICapture& GetCapture() { return capture; }
    // Returns the same object as GetCapture, so a capture begun there is seen here at once.
    Core::IConstCapture& GetParamCaptureState() { return capture; }

    double position = 0.5;
    bool enabled = true;
    Core::CEventProvider positionChanged;
    Core::CCapture capture;
};

class CTestPushableState
{
public:
    bool IsPushed() const { return pushed; }
    void SetPushed(bool value) { pushed = value; }
    Core::IEventProvider& GetPushedChangedEvent() { return changed; }
    bool pushed = false;
    Core::CEventProvider changed;
};

class CTestParamButton
{
public:
    bool GetLoop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    bool loop = true;
};

class CTestScratchPad
{
public:
    int GetXPixelRange() const { return ranges[0]; }
    int GetYPixelRange() const { return ranges[1]; }
    int GetZPixelRange() const { return ranges[2]; }
    void SetXPixelRange(int value) { ranges[0] = value; }
    void SetYPixelRange(int value) { ranges[1] = value; }
    void SetZPixelRange(int value) { ranges[2] = value; }
    int ranges[3] = {200, 60, 40};
};

class CTestCurveViewer
{
public:
    // The three configurations are members, so the references last as long as the viewer, and each
    // axis keeps its own zoom, offset and events.
    CTestViewerConfig& GetXConfig() { return x; }
    CTestViewerConfig& GetYConfig() { return y; }
    CTestViewerConfig& GetZConfig() { return z; }
    bool IsVertical() const { return vertical; }
    void SetVertical(bool value) { vertical = value; }
    CTestViewerConfig x;
    CTestViewerConfig y;
    CTestViewerConfig z;
    bool vertical = false;
};

// A graph drawer: extra pixels follow the zoom of a width of 200.
class CTestGraphDrawer
{
public:
    // A fixed underlying type lets the style hold numbers beyond the two styles.
    enum EGraphStyle : int
    {
        kDots = 0,
        kCurve = 1
    };

    // The starting zoom of 3 gives (3 - 1) * 200 = 400 extra pixels and a zoom of 1 gives none.
    // Zoom sets no lower limit, so 0.5 would give -100.
    double GetXExtraPixels() const { return (zoom - 1.0) * 200.0; }
    double GetYExtraPixels() const { return 0.0; }
    Core::IEventProvider& GetExtraPixelsChangedEvent() { return extraChanged; }
    void Zoom(double value)
    {
        zoom = value;
        extraChanged.Notify();
    }
    bool GetAntiAlias() const { return antiAlias; }
    void SetAntiAlias(bool value) { antiAlias = value; }
    bool IsPaused() const { return paused; }
    void SetPaused(bool value) { paused = value; }
    int GetXSubdivCount() const { return subdivisions[0]; }
    int GetYSubdivCount() const { return subdivisions[1]; }
    void SetXSubdivCount(int value) { subdivisions[0] = value; }
    void SetYSubdivCount(int value) { subdivisions[1] = value; }
    EGraphStyle GetGraphStyle() const { return static_cast<EGraphStyle>(style); }
    // Takes an int and keeps it unchecked, so a test can store 5 and GetGraphStyle hands back that
    // same number.
    void SetGraphStyle(int value) { style = value; }
    int GetPositionsCount() const { return positionsCount; }
    void SetPositionsCount(int value) { positionsCount = value; }

    double zoom = 3.0;
    Core::CEventProvider extraChanged;
    bool antiAlias = true;
    bool paused = false;
    int subdivisions[2] = {0, 4};
    int style = kCurve;
    int positionsCount = 1024;
};
} // namespace Orvik::AppEngine::Testing
