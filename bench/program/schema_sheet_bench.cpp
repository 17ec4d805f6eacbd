// DrawSchemaSheet on the headless display: time per sheet, and the bytes
// the heap gives out while it draws (the same for 16 and 1,600 fields when
// the sheet is drawn in constant memory).
#include <benchmark/benchmark.h>
#include <w32_layer.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app.h"
#include "connection_state.h"
#include "fake_wkorvo32.h"
#include "schema_sheet.h"

// Counting replacements of the global allocation functions.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<size_t> g_allocatedBytes{0};
}

void *operator new(size_t size) {
    g_allocatedBytes += size;
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }

static HWND MainWindowForBench() {
    static HWND window = nullptr;
    if (window == nullptr) {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        RegisterMainClass(instance);
        CreateMainWindow(instance, SW_SHOWNORMAL);
        window = FindWindowA("GenericWClass", nullptr);
        ConnectionState.connected = 1;
        std::strcpy(ConnectionState.tableName, "wide");
    }
    return window;
}

static void BM_DrawSchemaSheet(benchmark::State &state) {
    HWND window = MainWindowForBench();
    fake::Reset();
    fake::Scripted().generatedFields = size_t(state.range(0));
    DrawSchemaSheet(window);  // warm the glyph cache
    size_t bytes = 0;
    for (auto _ : state) {
        fake::Reset();
        fake::Scripted().generatedFields = size_t(state.range(0));
        size_t before = g_allocatedBytes;
        DrawSchemaSheet(window);
        bytes = g_allocatedBytes - before;
    }
    state.counters["heap_bytes_per_sheet"] = double(bytes);
    state.counters["fields"] = double(state.range(0));
}
BENCHMARK(BM_DrawSchemaSheet)->Arg(16)->Arg(1600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
