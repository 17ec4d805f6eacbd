// Runs a small program in the test process: an owner window, and
// whatever the test does with it, driven by the robot.
#pragma once

#include <gtest/gtest.h>
#include <w32_layer.h>
#include <w32_robot.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_test_ids.h"

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        w32::ResetLayer();
        w32::robot::ClearSteps();
        w32::robot::OnFailure([](const std::string &m) { ADD_FAILURE() << "robot: " << m; });
        Log().clear();
        Body() = nullptr;
        OnInit() = nullptr;
        OnOk() = nullptr;
        OnMessage() = nullptr;
    }
    void TearDown() override { w32::ResetLayer(); }

    // What the test program does once its owner window is shown.
    static std::function<void(HWND owner)> &Body() {
        static std::function<void(HWND)> body;
        return body;
    }
    // What the test dialog procedure saw, one line a message of interest.
    static std::vector<std::string> &Log() {
        static std::vector<std::string> log;
        return log;
    }

    // Runs the program; its exit code is 3 once the robot's steps are used up.
    static int RunProgram(std::function<void(HWND owner)> body) {
        Body() = std::move(body);
        return w32::robot::Run(TestMain);
    }

    static HWND Owner() { return FindWindowA("DialogTestOwner", nullptr); }
    static HWND Dialog(const char *caption) { return FindWindowA("#32770", caption); }

    // A dialog procedure that logs commands and ends with the command's id
    // on OK and Cancel; `onInit` runs at WM_INITDIALOG and gives its result.
    static std::function<INT_PTR(HWND, LPARAM)> &OnInit() {
        static std::function<INT_PTR(HWND, LPARAM)> onInit;
        return onInit;
    }
    static std::function<void(HWND)> &OnOk() {
        static std::function<void(HWND)> onOk;
        return onOk;
    }
    // Sees each message first; true when it answered it.
    static std::function<bool(HWND, UINT, WPARAM, LPARAM)> &OnMessage() {
        static std::function<bool(HWND, UINT, WPARAM, LPARAM)> onMessage;
        return onMessage;
    }
    static INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (OnMessage() && OnMessage()(dialog, message, wParam, lParam)) return TRUE;
        switch (message) {
        case WM_INITDIALOG: return OnInit() ? OnInit()(dialog, lParam) : TRUE;
        case WM_SHOWWINDOW:
            if (wParam) Log().push_back("shown");
            return FALSE;
        case WM_COMMAND:
            Log().push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
            if (LOWORD(wParam) == IDOK && OnOk()) {
                OnOk()(dialog);
                return TRUE;
            }
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
        }
    }

    static std::string Text(HWND window) {
        char buffer[512] = {};
        GetWindowTextA(window, buffer, sizeof buffer);
        return buffer;
    }

private:
    static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static int WINAPI TestMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = instance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "DialogTestOwner";
        RegisterClassA(&wc);
        HWND owner = CreateWindowExA(0, "DialogTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 40, 30, 640, 480, nullptr,
                                     nullptr, instance, nullptr);
        ShowWindow(owner, SW_SHOW);
        if (Body()) Body()(owner);
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        return int(m.wParam);
    }
};
