// Runs the real program in the test process, fresh for every test.
#pragma once

#include <gtest/gtest.h>
#include <w32_layer.h>
#include <w32_robot.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <fstream>
#include <string>
#include <vector>

#include "connection_state.h"
#include "fake_wkorvo32.h"
#include "gdi/trace.h"
#include "program_names.h"
#include "scratch_directory.h"
#include "window_text.h"

// Gives every test a clean process-wide state in which to run WinMain, and helpers to inspect
// windows, pixels, the profile, the trace and the fake library's log. SetUp builds an empty
// Windows directory, points WINDIR at it, then resets the window layer, the program's globals, the
// fake and the robot's queue, so a test must queue its steps afterwards. The program's globals
// live in the test process and would otherwise carry over from one test to the next.
class ProgramTest : public ::testing::Test {
protected:
    // The test's files, removed when it ends; kept, and the path printed,
    // when it failed.
    korvo_test::TempDirectory scratch{"korvo-program", ::testing::Test::HasFailure};
    // A fresh Windows directory, where KORVO.INI lives, for every test.
    std::string windowsDirectory;

    void SetUp() override {
        // Open to every account, as /tmp is: some tests run a child as
        // another user, who reads the Windows directory.
        std::filesystem::permissions(scratch.path(), std::filesystem::perms(0755));
        windowsDirectory = scratch.Path("windir");
        // A test may call SetUp a second time for another run. create_directory returns false when
        // the directory already exists, so the old one has to go first.
        korvo_test::RemoveTree(windowsDirectory);
        std::error_code error;
        ASSERT_TRUE(std::filesystem::create_directory(windowsDirectory, error)) << error.message();
        setenv("WINDIR", windowsDirectory.c_str(), 1);
        w32::ResetLayer();
        std::memset(&ConnectionState, 0, sizeof ConnectionState);
        appInstance = nullptr;
        fake::Reset();
        w32::robot::ClearSteps();
        // Problems the robot meets while steps run become ordinary test failures.
        w32::robot::OnFailure([](const std::string &m) { ADD_FAILURE() << "robot: " << m; });
        unsetenv("W32_TRACE");
        // The environment variable is changed before ResetTrace, here as in StartTrace, so that
        // the reset tracing finds the new value.
        w32::ResetTrace();
    }
    void TearDown() override {
        w32::ResetLayer();
        unsetenv("W32_TRACE");
        w32::ResetTrace();
    }

    std::string ProfilePath() const { return windowsDirectory + "/KORVO.INI"; }
    // Binary mode here and in ReadProfile keeps line endings byte for byte, so tests can compare
    // exact contents.
    void WriteProfile(const std::string &content) const { std::ofstream(ProfilePath(), std::ios::binary) << content; }
    std::string ReadProfile() const {
        std::ifstream in(ProfilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool ProfileExists() const { return std::ifstream(ProfilePath()).good(); }

    static HWND Active() { return GetForegroundWindow(); }
    static std::string Caption(HWND window) { return window_text::Caption(window); }
    static std::string ItemText(HWND dialog, int id) { return window_text::ItemText(dialog, id); }
    static std::string BoxText(HWND box) { return window_text::BoxText(box); }
    static std::vector<std::string> Calls() { return {fake::Log().begin(), fake::Log().end()}; }

    // Null when no such window exists, which tests use after Run to show that the window is gone.
    static HWND MainWindow() { return FindWindowA("GenericWClass", korvo_test::kMainTitle); }

    // Starts a trace into a fresh file; returns its path.
    std::string StartTrace() {
        std::string path = scratch.Path("trace.txt");
        std::remove(path.c_str());
        setenv("W32_TRACE", path.c_str(), 1);
        w32::ResetTrace();
        return path;
    }

    static std::vector<std::string> ReadLines(const std::string &path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Right and bottom are exclusive, as usual for a RECT. An empty rectangle counts as white, so
    // callers must make sure theirs has an area.
    static bool ClientIsWhite(HWND window, const RECT &r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (w32::robot::ClientPixel(window, x, y) != RGB(255, 255, 255)) return false;
        return true;
    }

    static int BlackPixels(HWND window, const RECT &r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (w32::robot::ClientPixel(window, x, y) == RGB(0, 0, 0)) ++n;
        return n;
    }
};
