// The schema sheet: its layout, its texts, and how it is drawn.
#include <cstdio>

#include "program_fixture.h"
#include "schema_sheet.h"
#include "user_steps.h"

namespace {

// Checks the schema sheet in two ways. The SchemaLayout tests call the cell-forming functions
// directly with the fixed metrics made here and compare rectangles and texts. The ProgramTest
// cases call DrawSchemaSheet from a robot step inside the running program, with ConnectionState
// filled in and the fake library scripted first, then look at the drawing trace, the pixels and
// the order of library calls.
SHEETMETRICS ExampleMetrics() {
    TEXTMETRICA tm{};
    tm.tmHeight = 16;
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = 7;
    SHEETMETRICS sheet;
    SheetMetricsFromFont(&tm, &sheet);
    return sheet;
}

std::string Span(const RECT &r) {
    char b[64];
    // The casts make the arguments match %ld whichever integer type the RECT members have.
    std::snprintf(b, sizeof b, "%ld,%ld,%ld,%ld", long(r.left), long(r.top), long(r.right), long(r.bottom));
    return b;
}

}  // namespace

TEST(SchemaLayout, example_metrics_give_the_column_and_line_spans) {
    SHEETMETRICS sheet = ExampleMetrics();
    // With characters 7 wide, the spans are 40, 12, 10, 10 and 10 characters: 280, 84, 70, 70 and
    // 70 pixels, with 10 pixels between columns. The header line starts at 10 and is one font
    // height, 16, tall.
    const char *header[] = {"0,10,280,26", "290,10,374,26", "384,10,454,26", "464,10,534,26", "544,10,614,26"};
    const char *texts[] = {"Field", "Type", "Length", "Not Null", "Key"};
    const int counts[] = {5, 4, 6, 8, 3};
    for (int c = 0; c < SHEET_COLUMNS; ++c) {
        SheetCell cell;
        FormHeaderCell(&sheet, c, &cell);
        EXPECT_EQ(Span(cell.rect), header[c]);
        EXPECT_STREQ(cell.text, texts[c]);
        EXPECT_EQ(cell.count, counts[c]);
    }
    FieldInfo field{};
    // The struct takes a non-const pointer, while the literal behind it must not be written to.
    field.name = const_cast<char *>("id");
    char work[SHEET_WORK_BUFFER_SIZE];
    for (int line = 0; line < 3; ++line) {
        SheetCell cell;
        FormFieldCell(&sheet, line, COLUMN_FIELD, &field, work, &cell);
        EXPECT_EQ(cell.rect.top, 36 + 16 * line);
        EXPECT_EQ(cell.rect.bottom, 52 + 16 * line);
        FormFieldCell(&sheet, line, COLUMN_KEY, &field, work, &cell);
        EXPECT_EQ(Span(cell.rect), "544," + std::to_string(36 + 16 * line) + ",614," + std::to_string(52 + 16 * line));
    }
}

TEST(SchemaLayout, cell_texts_by_type_code_flags_and_length) {
    // Codes 1 to 5 have names and the others tried here, 0, 6 and -1, read "unknown". In the
    // flags, bit 1 gives Y under Not Null and bit 2 gives Y under Key, so 3 sets both, 4 sets
    // neither and 0xff sets both. The lowest length is written as a subtraction because 2147483648
    // does not fit an int.
    struct Case {
        int32_t type;
        int32_t length;
        uint32_t flags;
        const char *typeText, *lengthText, *notNull, *key;
    } cases[] = {
        {1, 4, 0, "integer", "4", "N", "N"},   {2, 30, 1, "char", "30", "Y", "N"},
        {3, 8, 2, "real", "8", "N", "Y"},      {4, 0, 3, "ident", "0", "Y", "Y"},
        {5, -1, 4, "null", "-1", "N", "N"},    {0, 2147483647, 0, "unknown", "2147483647", "N", "N"},
        {6, -2147483647 - 1, 0xff, "unknown", "-2147483648", "Y", "Y"}, {-1, 12, 0, "unknown", "12", "N", "N"},
    };
    SHEETMETRICS sheet = ExampleMetrics();
    for (const Case &c : cases) {
        FieldInfo field{};
        field.name = const_cast<char *>("f");
        field.type = c.type;
        field.length = c.length;
        field.flags = c.flags;
        char work[SHEET_WORK_BUFFER_SIZE];
        SheetCell cell;
        const char *want[] = {"f", c.typeText, c.lengthText, c.notNull, c.key};
        for (int col = 0; col < SHEET_COLUMNS; ++col) {
            FormFieldCell(&sheet, 0, col, &field, work, &cell);
            // Builds the string from the cell's own count, so a wrong count fails as surely as a
            // wrong text.
            EXPECT_EQ(std::string(cell.text, size_t(cell.count)), want[col]) << "type " << c.type << " column " << col;
        }
    }
}

TEST_F(ProgramTest, sheet_draws_frame_then_header_then_each_fields_cells) {
    fake::Scripted().fields = {{"id", 1, 4, 3}, {"R&D", 2, 30, 0}};
    std::string trace;
    std::vector<std::string> lines;
    RECT client{};
    w32::robot::Then([&] {
        ConnectionState.connected = 1;
        ConnectionState.connection = 7;
        std::strcpy(ConnectionState.tableName, "parts");
        trace = StartTrace();
        GetClientRect(MainWindow(), &client);
        DrawSchemaSheet(MainWindow());
        lines = ReadLines(trace);
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);

    std::vector<std::string> want = {
        "Rectangle 0,0," + std::to_string(client.right) + "," + std::to_string(client.bottom),
        "DrawTextA 0,10,280,26 count=5 format=0 text=\"Field\"",
        "DrawTextA 290,10,374,26 count=4 format=0 text=\"Type\"",
        "DrawTextA 384,10,454,26 count=6 format=0 text=\"Length\"",
        "DrawTextA 464,10,534,26 count=8 format=0 text=\"Not Null\"",
        "DrawTextA 544,10,614,26 count=3 format=0 text=\"Key\"",
        "DrawTextA 0,36,280,52 count=2 format=2048 text=\"id\"",
        "DrawTextA 290,36,374,52 count=7 format=0 text=\"integer\"",
        "DrawTextA 384,36,454,52 count=1 format=0 text=\"4\"",
        "DrawTextA 464,36,534,52 count=1 format=0 text=\"Y\"",
        "DrawTextA 544,36,614,52 count=1 format=0 text=\"Y\"",
        "DrawTextA 0,52,280,68 count=3 format=2048 text=\"R&D\"",
        "DrawTextA 290,52,374,68 count=4 format=0 text=\"char\"",
        "DrawTextA 384,52,454,68 count=2 format=0 text=\"30\"",
        "DrawTextA 464,52,534,68 count=1 format=0 text=\"N\"",
        "DrawTextA 544,52,614,68 count=1 format=0 text=\"N\"",
    };
    EXPECT_EQ(lines, want);
    std::vector<std::string> calls(fake::Log().begin(), fake::Log().end());
    std::vector<std::string> wantCalls = {"ListFields(7, \"parts\")", "FetchField", "FetchField", "FetchField",
                                          "FreeResult", "GetErrorText", "CloseServer(7)"};
    EXPECT_EQ(calls, wantCalls);
    EXPECT_EQ(fake::OpenResults(), 0);
}

TEST_F(ProgramTest, sheet_header_is_on_screen_before_the_first_field_is_fetched) {
    fake::Scripted().fields = {{"id", 1, 4, 0}};
    int headerInk = -1;
    fake::Scripted().beforeFetchField = [&](size_t index) {
        if (index == 0) headerInk = BlackPixels(MainWindow(), RECT{1, 10, 280, 26});
    };
    w32::robot::Then([&] {
        ConnectionState.connected = 1;
        std::strcpy(ConnectionState.tableName, "t");
        DrawSchemaSheet(MainWindow());
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    EXPECT_GT(headerInk, 10);
}

TEST_F(ProgramTest, sheet_of_a_table_without_fields_is_the_framed_header) {
    RECT client{};
    w32::robot::Then([&] {
        ConnectionState.connected = 1;
        std::strcpy(ConnectionState.tableName, "empty");
        DrawSchemaSheet(MainWindow());
        HWND main = MainWindow();
        GetClientRect(main, &client);
        // The frame on the outermost pixels, white inside below the header.
        EXPECT_EQ(w32::robot::ClientPixel(main, 0, client.bottom / 2), RGB(0, 0, 0));
        EXPECT_EQ(w32::robot::ClientPixel(main, client.right - 1, client.bottom / 2), RGB(0, 0, 0));
        EXPECT_EQ(w32::robot::ClientPixel(main, client.right / 2, 0), RGB(0, 0, 0));
        EXPECT_EQ(w32::robot::ClientPixel(main, client.right / 2, client.bottom - 1), RGB(0, 0, 0));
        EXPECT_GT(BlackPixels(main, RECT{1, 10, 614, 26}), 20);
        EXPECT_TRUE(ClientIsWhite(main, RECT{1, 27, client.right - 1, client.bottom - 1}));
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
}

TEST_F(ProgramTest, failing_field_listing_reports_the_library_text_and_draws_nothing) {
    fake::Scripted().failListFields = true;
    fake::Scripted().errorText = "no such table: parts";
    std::string trace;
    RECT client{};
    w32::robot::Then([&] {
        ConnectionState.connected = 1;
        std::strcpy(ConnectionState.tableName, "parts");
        trace = StartTrace();
        GetClientRect(MainWindow(), &client);
        DrawSchemaSheet(MainWindow());
    });
    w32::robot::Then([&] {
        HWND box = GetForegroundWindow();
        char caption[64] = {};
        GetWindowTextA(box, caption, sizeof caption);
        EXPECT_STREQ(caption, "Error in KORVO");
        EXPECT_EQ(GetWindow(box, GW_OWNER), MainWindow());
        EXPECT_FALSE(IsWindowEnabled(MainWindow()));
        EXPECT_NE(w32::robot::DumpTree().find("text=\"no such table: parts\""), std::string::npos);
    });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        EXPECT_TRUE(IsWindowEnabled(MainWindow()));
        EXPECT_TRUE(ReadLines(trace).empty());
        EXPECT_TRUE(ClientIsWhite(MainWindow(), client));
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    std::vector<std::string> calls(fake::Log().begin(), fake::Log().end());
    std::vector<std::string> want = {"ListFields(0, \"parts\")", "GetErrorText", "CloseServer(0)"};
    EXPECT_EQ(calls, want);
}

TEST_F(ProgramTest, field_listing_cut_short_keeps_the_lines_drawn_and_reports_the_library_text) {
    fake::Scripted().fields = {{"id", 1, 4, 3}, {"name", 2, 30, 0}, {"price", 3, 8, 0}};
    fake::Scripted().fieldsFailAfter = 1;
    fake::Scripted().errorText = "server closed the connection unexpectedly";
    w32::robot::Then([&] {
        ConnectionState.connected = 1;
        std::strcpy(ConnectionState.tableName, "parts");
        DrawSchemaSheet(MainWindow());
    });
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(Caption(box), "Error in KORVO");
        EXPECT_EQ(BoxText(box), "server closed the connection unexpectedly");
        EXPECT_EQ(GetWindow(box, GW_OWNER), MainWindow());
        // The main window keeps its own pixels under the box: the first
        // field's line is drawn, the second line's place is white.
        EXPECT_GT(BlackPixels(MainWindow(), RECT{1, 36, 280, 52}), 5);
        EXPECT_TRUE(ClientIsWhite(MainWindow(), RECT{1, 52, 614, 68}));
    });
    w32::robot::Key("Return");
    w32::robot::Then([&] { EXPECT_EQ(Active(), MainWindow()); });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ListFields(0, \"parts\")", "FetchField", "FetchField", "FreeResult",
                                                "GetErrorText", "CloseServer(0)"}));
    EXPECT_EQ(fake::OpenResults(), 0);
}
