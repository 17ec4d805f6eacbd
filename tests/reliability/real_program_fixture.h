// The real program in the test process, on the real client library: the
// robot drives WinMain as a user would; SQLite servers are directories.
#pragma once

#include <gtest/gtest.h>
#include <w32_layer.h>
#include <w32_robot.h>
#include <windows.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "connection_state.h"
#include "program_process.h"
#include "window_text.h"

class RealProgramTest : public reliability::ScratchTest {
protected:
    std::string windowsDirectory;

    void SetUp() override {
        windowsDirectory = TestPath("windir");
        reliability::FreshDirectory(windowsDirectory);
        setenv("WINDIR", windowsDirectory.c_str(), 1);
        // The library's wait box would take the next step where a real
        // server is slow on a loaded machine: only the box's own tests
        // show it (tests/waiting/).
        setenv("WKORVO32_WAIT_BOX_MS", "600000", 1);
        w32::ResetLayer();
        std::memset(&ConnectionState, 0, sizeof ConnectionState);
        appInstance = nullptr;
        w32::robot::ClearSteps();
        // The first failure shows the windows, which tell what came up instead.
        w32::robot::OnFailure([shown = false](const std::string &m) mutable {
            ADD_FAILURE() << "robot: " << m << (shown ? "" : "\n" + w32::robot::DumpTree());
            shown = true;
        });
    }
    void TearDown() override { w32::ResetLayer(); }

    std::string ProfilePath() const { return windowsDirectory + "/KORVO.INI"; }
    void ProposeServer(const std::string &server) const {
        reliability::WriteFile(ProfilePath(), "[Server]\nIP=" + server + "\n");
    }

    static int RunProgram() { return w32::robot::Run(WinMain); }

    static HWND Active() { return GetForegroundWindow(); }
    static std::string Caption(HWND window) { return window_text::Caption(window); }
    static std::string BoxText(HWND box) { return window_text::BoxText(box); }
    // "caption: text" of the active window, read at the robot's next step.
    static void ReadBox(std::string *into) {
        w32::robot::Then([into] { *into = Caption(Active()) + ": " + BoxText(Active()); });
    }
    static void SetField(int id, const std::string &text) {
        w32::robot::Then([id, text] { SetDlgItemTextA(Active(), id, text.c_str()); });
    }
};

// The real program with a server of its own: a scratch SQLite folder that
// KORVO.INI proposes.
class ScratchServerProgramTest : public RealProgramTest {
protected:
    std::string server;

    void SetUp() override {
        RealProgramTest::SetUp();
        server = TestPath("server");
        reliability::FreshDirectory(server);
        ProposeServer(server);
    }
};
