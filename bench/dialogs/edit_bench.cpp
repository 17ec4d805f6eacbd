// Typing into a single-line edit field: the cost of each key must not grow
// with the length of the text already there.
#include <benchmark/benchmark.h>
#include <w32_layer.h>
#include <windows.h>

namespace {

constexpr int kField = 1001;

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND NewField() {
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "TYPIST", nullptr, QuietProc, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    HWND field = GetDlgItem(dialog, kField);
    SetFocus(field);
    return field;
}

char Letter(int64_t i) { return char('a' + i % 26); }

// Types `count` letters into a fresh field, painting after every key or
// only once at the end.
void TypeLetters(benchmark::State &state, bool paintEachKey) {
    const int64_t count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        w32::ResetLayer();
        HWND field = NewField();
        state.ResumeTiming();
        for (int64_t i = 0; i < count; ++i) {
            SendMessageA(field, WM_CHAR, WPARAM(Letter(i)), 0);
            if (paintEachKey) UpdateWindow(field);
        }
        UpdateWindow(field);
        benchmark::DoNotOptimize(GetWindowTextLengthA(field));
    }
    state.SetComplexityN(count);
}

// Characters as a script's `type` gives them: all keys, then one paint.
void BM_TypeIntoField(benchmark::State &state) { TypeLetters(state, false); }
BENCHMARK(BM_TypeIntoField)->RangeMultiplier(2)->Range(5000, 40000)->Unit(benchmark::kMillisecond)->Complexity();

// A person typing: the field is painted after every key.
void BM_TypeAndPaintEachKey(benchmark::State &state) { TypeLetters(state, true); }
BENCHMARK(BM_TypeAndPaintEachKey)->RangeMultiplier(2)->Range(5000, 40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
