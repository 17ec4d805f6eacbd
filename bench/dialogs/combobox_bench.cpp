// Filling a sorted simple combobox and showing its dialog, and typing
// into its field while the list follows the text.
#include <benchmark/benchmark.h>
#include <w32_layer.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Times filling list control 1003 of the CHOOSER dialog: the insertions alone, the insertions with
// the first showing, and the showing of an already filled dialog. The names come from Names, the
// dialog from NewDialog, and Fill sends one message per name. The layer is reset before each
// dialog is created, and that reset is kept out of the measured time.
constexpr int kList = 1003;

// The static list is rebuilt when another count is asked for, which changes what earlier
// references see. Index 3 gives "table_000003" and index 4 "Table_000004", so the sort meets both
// cases.
const std::vector<std::string> &Names(size_t count) {
    static std::vector<std::string> names;
    if (names.size() != count) {
        names.clear();
        for (size_t i = 0; i < count; ++i) {
            char name[32];
            snprintf(name, sizeof name, "%s_%06zu", (i % 3) ? "Table" : "table", i);
            names.push_back(name);
        }
        // The fixed seed gives the same insertion order for a given count in each run.
        std::shuffle(names.begin(), names.end(), std::mt19937(42));
    }
    return names;
}

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND NewDialog() {
    return CreateDialogParamA(GetModuleHandleA(nullptr), "CHOOSER", nullptr, QuietProc, 0);
}

void Fill(HWND dialog, const std::vector<std::string> &names) {
    for (const std::string &n : names)
        SendDlgItemMessageA(dialog, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
}

BOOL CALLBACK PaintChild(HWND child, LPARAM) {
    UpdateWindow(child);
    // TRUE keeps the enumeration going; FALSE would stop it after the first control.
    return TRUE;
}

// Shows the dialog and paints it and every control, as the first idle
// point of its modal loop would.
void Show(HWND dialog) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    EnumChildWindows(dialog, PaintChild, 0);
}

void BM_AddSortedNames(benchmark::State &state) {
    const auto &names = Names(size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        w32::ResetLayer();
        HWND dialog = NewDialog();
        state.ResumeTiming();
        Fill(dialog, names);
        benchmark::DoNotOptimize(SendDlgItemMessageA(dialog, kList, CB_GETCOUNT, 0, 0));
        state.PauseTiming();
        // Destruction stays outside the measured time, as its cost grows with the entries too.
        DestroyWindow(dialog);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddSortedNames)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_FillAndShowDialog(benchmark::State &state) {
    const auto &names = Names(size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        w32::ResetLayer();
        state.ResumeTiming();
        HWND dialog = NewDialog();
        Fill(dialog, names);
        SendDlgItemMessageA(dialog, kList, CB_SETCURSEL, 0, 0);
        Show(dialog);
        state.PauseTiming();
        DestroyWindow(dialog);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillAndShowDialog)->Arg(200000)->Unit(benchmark::kMillisecond);

// Painting costs the visible rows only: 20 entries and 200,000 the same.
void BM_ShowFilledDialog(benchmark::State &state) {
    const auto &names = Names(size_t(state.range(0)));
    w32::ResetLayer();
    HWND dialog = NewDialog();
    Fill(dialog, names);
    SendDlgItemMessageA(dialog, kList, CB_SETCURSEL, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        // Hiding comes first so that the timed Show has a hidden dialog to bring up again.
        ShowWindow(dialog, SW_HIDE);
        state.ResumeTiming();
        Show(dialog);
    }
    DestroyWindow(dialog);
}
BENCHMARK(BM_ShowFilledDialog)->Arg(20)->Arg(200000)->Unit(benchmark::kMicrosecond);

// One character typed into the field of a filled box: the field's change,
// the search of the list for the first entry starting with the text, the
// list's caret scrolled to it, and the field and list painted again.
// Each iteration types the next character of a name; the field is
// emptied, untimed, after the name.
void BM_TypeCharacterIntoFilledBox(benchmark::State &state) {
    const auto &names = Names(size_t(state.range(0)));
    w32::ResetLayer();
    HWND dialog = NewDialog();
    Fill(dialog, names);
    SendDlgItemMessageA(dialog, kList, CB_SETCURSEL, 0, 0);
    Show(dialog);
    HWND combo = GetDlgItem(dialog, kList);
    HWND field = GetDlgItem(combo, 1001);  // the box's own edit field
    if (field == nullptr) {
        state.SkipWithError("no field");
        return;
    }
    SetFocus(field);
    SetWindowTextA(field, "");
    const std::string typed = "table_0123";
    size_t next = 0;
    for (auto _ : state) {
        SendMessageA(field, WM_CHAR, WPARAM(typed[next]), 1);
        EnumChildWindows(dialog, PaintChild, 0);  // as the next idle point paints
        if (++next == typed.size()) {
            state.PauseTiming();
            if (SendMessageA(combo, CB_GETCURSEL, 0, 0) != CB_ERR) state.SkipWithError("the list selected an entry");
            next = 0;
            SetWindowTextA(field, "");
            state.ResumeTiming();
        }
    }
    DestroyWindow(dialog);
}
BENCHMARK(BM_TypeCharacterIntoFilledBox)->Arg(20)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
