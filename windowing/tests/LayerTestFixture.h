/*
 * Provides the base for the window tests: a layer on the headless back-end, one window class and a
 * spy on its messages. A message to a test window reaches TestWindows::Procedure, which asks the
 * current test's handler and falls back to DefWindowProc. SetUp takes one layer reference and
 * TearDown gives it back, so a test that releases the layer itself must acquire it again.
 */
#pragma once

#include "windowing/core/Layer.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"
#include "windowing/headless/SpyRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>

namespace wl::testing
{
// What a test window does with a message: an answer, or nothing to leave it
// to DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// Every test window runs the handler installed by the current test.
class TestWindows
{
public:
    static void SetHandler(Handler handler)
    {
        std::lock_guard lock(Mutex());
        Current() = std::move(handler);
    }

    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Handler handler;
        {
            std::lock_guard lock(Mutex());
            // The handler is copied under the lock and called after it is freed. A handler may
            // send messages that come back into this procedure, and the mutex can't be locked
            // twice by one thread.
            handler = Current();
        }
        // With no handler installed the function is empty, and calling it would throw.
        if (handler)
        {
            if (const std::optional<LRESULT> answer = handler(hwnd, message, wParam, lParam))
            {
                return *answer;
            }
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static Handler& Current()
    {
        static Handler handler;
        return handler;
    }
};

constexpr const char* kTestClass = "LayerTestWindow";

// Selects the headless back-end, registers the test class, records every
// dispatch, and returns the layer to its first state afterwards.
class LayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AcquireLayer();
        headless::UseHeadlessBackend();
        WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &TestWindows::Procedure;
        windowClass.lpszClassName = kTestClass;
        ASSERT_NE(RegisterClassEx(&windowClass), 0);
    }

    void TearDown() override
    {
        // Handlers often capture the test's variables by reference, and the release destroys the
        // windows that are left, which sends more messages. So the handler is removed first.
        TestWindows::SetHandler(nullptr);
        ReleaseLayer();
    }

    // Takes a rectangle of edges but passes on a size: {100, 100, 400, 300} makes a window of 300
    // by 200 at (100, 100). The name becomes the title, by which the spy's records are matched.
    static HWND Create(const char* name, DWORD style = WS_OVERLAPPED, HWND parent = nullptr,
                       RECT rect = RECT{0, 0, 100, 50}, DWORD exStyle = 0)
    {
        return CreateWindowEx(exStyle, kTestClass, name, style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    }

    // Fills in the window, the message and, if given, the nesting depth, where 1 is a dispatch not
    // made from within another. A test that cares about lParam sets it on the result.
    static headless::SpyExpectation Expect(const char* window, UINT message,
                                           std::optional<int> depth = std::nullopt)
    {
        headless::SpyExpectation expectation;
        expectation.window = window;
        expectation.message = message;
        expectation.depth = depth;
        return expectation;
    }

    ::testing::AssertionResult InOrder(const std::vector<headless::SpyExpectation>& expected)
    {
        std::string explanation;
        if (spy.ExpectInOrder(expected, &explanation))
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << explanation << "\n" << spy.Describe();
    }

    headless::SpyRecorder spy;
};
} // namespace wl::testing
