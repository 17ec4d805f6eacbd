// Writing a surface as a PNG file.
#include <png.h>
#include <stdio.h>

#include <vector>

#include "automation/png_writer.h"

namespace w32 {

bool WriteSurfacePng(const Surface &surface, const char *path) {
    FILE *f = fopen(path, "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(surface.width), png_uint_32(surface.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(surface.width) * 3);
    for (int y = 0; y < surface.height; ++y) {
        const Pixel *p = surface.Row(y);
        for (int x = 0; x < surface.width; ++x) {
            row[size_t(x) * 3] = (p[x] >> 16) & 0xff;
            row[size_t(x) * 3 + 1] = (p[x] >> 8) & 0xff;
            row[size_t(x) * 3 + 2] = p[x] & 0xff;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    bool ok = fclose(f) == 0;
    return ok;
}

}  // namespace w32
