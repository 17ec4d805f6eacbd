// W32_TRACE: one line per traced drawing call.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gdi/trace.h"
#include "gdi_canvas.h"

namespace {

// Runs drawing calls on a canvas, then compares the trace file with the exact text expected. SetUp
// sets W32_TRACE before it calls ResetTrace, and the tests draw only after that; the file is named
// after the running test, which keeps tests from reading each other's lines.
class TraceTest : public GdiTest {
protected:
    void SetUp() override {
        path_ = ::testing::TempDir() + "gdi_trace-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::remove(path_.c_str());
        setenv("W32_TRACE", path_.c_str(), 1);
        w32::ResetTrace();
    }
    void TearDown() override {
        unsetenv("W32_TRACE");
        GdiTest::TearDown();
        std::remove(path_.c_str());
    }
    std::string Trace() const {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path_;
};

TEST_F(TraceTest, traced_dc_writes_one_escaped_line_per_call) {
    Canvas c(160, 80, POINT{5, 5}, nullptr, true);
    Rectangle(c.dc, 0, 0, 100, 50);
    RECT cell{-3, 10, 280, 26};
    DrawTextA(c.dc, "Tab\there \"q\" \\ R&D\r\n\x01\xC3\xA9", -1, &cell, 0);
    RECT below{0, 500, 40, 516};
    // A count of 2 takes only the first two bytes of Key; format 2080 is DT_NOPREFIX (2048) plus
    // DT_SINGLELINE (32).
    DrawTextA(c.dc, "Key", 2, &below, DT_NOPREFIX | DT_SINGLELINE);
    EXPECT_EQ(Trace(),
              "Rectangle 0,0,100,50\n"
              "DrawTextA -3,10,280,26 count=-1 format=0 text=\"Tab\\there \\\"q\\\" \\\\ R&D\\r\\n\\x01\\xC3\\xA9\"\n"
              "DrawTextA 0,500,40,516 count=2 format=2080 text=\"Ke\"\n");
}

TEST_F(TraceTest, untraced_dc_writes_nothing) {
    Canvas c;
    Rectangle(c.dc, 0, 0, 10, 10);
    RECT cell{0, 0, 10, 10};
    DrawTextA(c.dc, "x", 1, &cell, 0);
    // A file that was never created reads as empty too.
    EXPECT_EQ(Trace(), "");
}

}  // namespace
