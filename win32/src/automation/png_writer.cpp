// Writing a surface as a PNG file.
//
// libpng is loaded the first time a snapshot is written, not at start:
// most runs take none, and a library fewer (with zlib, which it brings)
// to map and relocate is a quicker start.
#include <png.h>
#include <stdio.h>

#include <vector>

#include "automation/png_writer.h"
#include "kernel/dynamic_calls.h"

namespace w32 {
namespace {

#define W32_PNG_CALLS(X) \
    X(png_create_write_struct) \
    X(png_create_info_struct) \
    X(png_destroy_write_struct) \
    X(png_set_longjmp_fn) \
    X(png_init_io) \
    X(png_set_IHDR) \
    X(png_write_info) \
    X(png_write_row) \
    X(png_write_end)
struct PngCalls {
    W32_PNG_CALLS(W32_CALL_POINTER)
};

// The calls, or null when the library or one of them is missing (said once).
const PngCalls *LoadPng() {
    static PngCalls calls;
    static const bool loaded = [] {
        void *library = OpenLibrary("libpng16.so.16", RTLD_NOW, "cannot write PNG files");
        if (library == nullptr) return false;
        bool ok = true;
        W32_PNG_CALLS(W32_BIND_CALL)
        if (!ok) fprintf(stderr, "cannot write PNG files: libpng16 lacks a call\n");
        return ok;
    }();
    return loaded ? &calls : nullptr;
}

}  // namespace

bool WriteSurfacePng(const Surface &surface, const char *path) {
    const PngCalls *lib = LoadPng();
    if (lib == nullptr) return false;
    FILE *f = fopen(path, "wb");
    if (f == nullptr) return false;
    png_structp png = lib->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib->png_create_info_struct(png) : nullptr;
    // What png_jmpbuf() expands to, through the loaded library.
    if (png == nullptr || info == nullptr || setjmp(*lib->png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        lib->png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    lib->png_init_io(png, f);
    lib->png_set_IHDR(png, info, png_uint_32(surface.width), png_uint_32(surface.height), 8, PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib->png_write_info(png, info);
    std::vector<unsigned char> row(size_t(surface.width) * 3);
    for (int y = 0; y < surface.height; ++y) {
        const Pixel *p = surface.Row(y);
        for (int x = 0; x < surface.width; ++x) {
            row[size_t(x) * 3] = (p[x] >> 16) & 0xff;
            row[size_t(x) * 3 + 1] = (p[x] >> 8) & 0xff;
            row[size_t(x) * 3 + 2] = p[x] & 0xff;
        }
        lib->png_write_row(png, row.data());
    }
    lib->png_write_end(png, info);
    lib->png_destroy_write_struct(&png, &info);
    bool ok = fclose(f) == 0;
    return ok;
}

}  // namespace w32
