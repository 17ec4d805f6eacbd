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

struct PngCalls {
    decltype(&png_create_write_struct) create_write_struct;
    decltype(&png_create_info_struct) create_info_struct;
    decltype(&png_destroy_write_struct) destroy_write_struct;
    decltype(&png_set_longjmp_fn) set_longjmp_fn;
    decltype(&png_init_io) init_io;
    decltype(&png_set_IHDR) set_IHDR;
    decltype(&png_write_info) write_info;
    decltype(&png_write_row) write_row;
    decltype(&png_write_end) write_end;
};

// The calls, or null when the library or one of them is missing (said once).
const PngCalls *LoadPng() {
    static PngCalls calls;
    static const bool loaded = [] {
        void *library = OpenLibrary("libpng16.so.16", RTLD_NOW, "cannot write PNG files");
        if (library == nullptr) return false;
        bool ok = Bind(library, "png_create_write_struct", calls.create_write_struct) &&
                  Bind(library, "png_create_info_struct", calls.create_info_struct) &&
                  Bind(library, "png_destroy_write_struct", calls.destroy_write_struct) &&
                  Bind(library, "png_set_longjmp_fn", calls.set_longjmp_fn) &&
                  Bind(library, "png_init_io", calls.init_io) && Bind(library, "png_set_IHDR", calls.set_IHDR) &&
                  Bind(library, "png_write_info", calls.write_info) &&
                  Bind(library, "png_write_row", calls.write_row) && Bind(library, "png_write_end", calls.write_end);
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
    png_structp png = lib->create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib->create_info_struct(png) : nullptr;
    // What png_jmpbuf() expands to, through the loaded library.
    if (png == nullptr || info == nullptr || setjmp(*lib->set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        lib->destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    lib->init_io(png, f);
    lib->set_IHDR(png, info, png_uint_32(surface.width), png_uint_32(surface.height), 8, PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib->write_info(png, info);
    std::vector<unsigned char> row(size_t(surface.width) * 3);
    for (int y = 0; y < surface.height; ++y) {
        const Pixel *p = surface.Row(y);
        for (int x = 0; x < surface.width; ++x) {
            row[size_t(x) * 3] = (p[x] >> 16) & 0xff;
            row[size_t(x) * 3 + 1] = (p[x] >> 8) & 0xff;
            row[size_t(x) * 3 + 2] = p[x] & 0xff;
        }
        lib->write_row(png, row.data());
    }
    lib->write_end(png, info);
    lib->destroy_write_struct(&png, &info);
    bool ok = fclose(f) == 0;
    return ok;
}

}  // namespace w32
