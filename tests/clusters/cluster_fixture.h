// What both cluster suites share: the real program in the test process,
// driven through Connect, the database, Table and the sheet, with the main
// window's pixels read back; and the sessions the library has open on a
// server, as the server itself lists them.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "connection_state.h"
#include "dialog_ids.h"
#include "real_program_fixture.h"
#include "user_steps.h"

class ClusterTest : public RealProgramTest {
protected:
    struct Sheet {
        std::string message;  // "caption: text" of the window active after the sheet
        std::vector<COLORREF> pixels;
        int ink = 0;  // black pixels
    };

    // One run of the program: Connect to the server, the database, Table,
    // the table; then (after `shown`, while the sheet shows) Exit.
    Sheet ShowSheet(const std::string &server, const std::string &database, const std::string &table,
                    std::function<void()> shown = [] {}) {
        w32::ResetLayer();
        std::memset(&ConnectionState, 0, sizeof ConnectionState);
        w32::robot::ClearSteps();
        ProposeServer(server);
        Sheet sheet;
        user_steps::ConnectToProposedServer();
        user_steps::ChooseDatabase(database);
        user_steps::ChooseTable(table);
        ReadBox(&sheet.message);
        w32::robot::Then([&sheet] {
            HWND main = FindWindowA("GenericWClass", nullptr);
            RECT client{};
            GetClientRect(main, &client);
            for (int y = 0; y < client.bottom; ++y)
                for (int x = 0; x < client.right; ++x) {
                    sheet.pixels.push_back(w32::robot::ClientPixel(main, x, y));
                    sheet.ink += sheet.pixels.back() == RGB(0, 0, 0);
                }
        });
        w32::robot::Then(shown);
        user_steps::Exit();
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_FALSE(w32::robot::UsedUp());
        return sheet;
    }
};
