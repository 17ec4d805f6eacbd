// The Table Selection dialog filled from a listing of many names, against
// the recording fake, in-process: the list's sorted insertion and the
// messages that carry each name, without a server's timing in the way.
// The names come nearly in order, as a server's catalog gives them when
// two sessions created the tables at once: two ascending runs, read
// alternately in stretches of about ten names.
#include <benchmark/benchmark.h>
#include <w32_layer.h>
#include <windows.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "connection_state.h"
#include "dialog_ids.h"
#include "dialogs.h"
#include "fake_wkorvo32.h"

namespace {

std::vector<std::string> NearlySortedNames(size_t count) {
    std::vector<std::string> names;
    std::mt19937 random(7);
    const size_t run = 2500;
    for (size_t start = 0; start < count; start += 2 * run) {
        size_t a = start, aEnd = std::min(count, start + run);
        size_t b = aEnd, bEnd = std::min(count, start + 2 * run);
        bool fromA = true;
        while (a < aEnd || b < bEnd) {
            if (random() % 10 == 0) fromA = !fromA;
            size_t &next = (fromA && a < aEnd) || b >= bEnd ? a : b;
            char name[16];
            std::snprintf(name, sizeof name, "t%06zu", next++);
            names.push_back(name);
        }
    }
    return names;
}

void BM_TablesDialogFilled(benchmark::State &state) {
    const std::vector<std::string> names = NearlySortedNames(size_t(state.range(0)));
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        w32::ResetLayer();
        fake::Reset();
        fake::Scripted().tables = names;
        ConnectionState.connected = 1;
        state.ResumeTiming();
        HWND dialog = CreateDialogParamA(instance, "TABLES_DIALOG", nullptr, TablesDialogProc, 0);
        if (dialog == nullptr) {
            state.SkipWithError("no dialog");
            break;
        }
        LRESULT shown = SendDlgItemMessageA(dialog, CTL_TABLE_LIST, CB_GETCOUNT, 0, 0);
        benchmark::DoNotOptimize(shown);
        state.PauseTiming();
        if (size_t(shown) != names.size()) state.SkipWithError("the list lacks names");
        DestroyWindow(dialog);
        state.ResumeTiming();
    }
    state.counters["names"] = double(state.range(0));
}
BENCHMARK(BM_TablesDialogFilled)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
