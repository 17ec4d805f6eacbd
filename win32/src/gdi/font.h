// Fonts: the one place that knows FreeType and fontconfig.
//
// A LOGFONTA request maps to a face from the system's fonts and a pixel
// size; the resulting Font measures text and hands out glyph masks from
// its cache.  Nothing here starts FreeType or fontconfig before some
// text is first measured or drawn.
//
// A character the font's face lacks comes from another face that
// fontconfig proposes for it (asked only when such a character is first
// met), scaled to the font's line height; its advance is that glyph's,
// so measuring and drawing agree.  Text in complex scripts is laid out by
// text_shape.h.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_Bitmap_;  // FreeType's, known to font.cpp alone

namespace w32 {

struct Glyph {
    int advance = 0;
    int left = 0;   // from the pen position to the mask's first column
    int top = 0;    // from the baseline up to the mask's first row
    int width = 0;
    int rows = 0;
    const uint8_t *mask = nullptr;  // width x rows coverage bytes (0..255)
    bool color = false;  // mask holds 4 bytes a pixel: premultiplied B, G, R, A
    // A glyph only measured so far keeps its hinted outline (an FT_Glyph)
    // instead of a mask: Font::Drawn renders it when it is first drawn.
    void *outline = nullptr;
};

struct FontFace;

class Font {
public:
    // `pixelScale` > 1 makes the font for a scaled surface: the same face
    // at that many times the pixel size.
    explicit Font(const LOGFONTA &spec, int pixelScale = 1);
    ~Font();
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    const TEXTMETRICA &Metrics() const { return metrics_; }
    // Rows below the cell's top edge.
    int UnderlineRow() const { return underlineRow_; }
    int StrikeOutRow() const { return strikeRow_; }
    int LineThickness() const { return lineThickness_; }

    const Glyph &GlyphOf(uint32_t codePoint) {
        if (codePoint < 128 && asciiLoaded_[codePoint]) {
            return ascii_[codePoint];
        }
        return Load(codePoint);
    }
    // `g` (one of this font's glyphs) with its mask, rendered on first use;
    // GlyphOf alone gives the advance and may leave the mask unrendered.
    const Glyph &Drawn(const Glyph &g) {
        if (g.outline != nullptr) {
            RenderOutline(const_cast<Glyph &>(g));
        }
        return g;
    }
    int Advance(uint32_t codePoint) { return GlyphOf(codePoint).advance; }
    // The width of a UTF-8 text drawn as it is (no prefixes, no tabs).
    int TextWidth(const char *text, size_t length);
    // Dialog base units as Windows derives them from a font: the average
    // width of the 52 Latin letters rounded up to whole halves, and the
    // character height.
    SIZE DialogBaseUnits();
    // This font at `n` times the pixel size, made on first use, whose
    // glyphs a scaled surface shows; text is laid out by this font alone.
    Font &Scaled(int n);

    // The faces that shaping (text_shape.cpp) lays text out with, by
    // number: 0 is the font's own face, 1 + n the fallback file n.
    // The face that draws `codePoint`: the font's own when it has it.
    int FaceFor(uint32_t codePoint);
    // That face's FT_Face (null without one), the FreeType load flags its
    // glyphs are drawn with, and how much its bitmaps are scaled.
    void *FreeTypeFace(int face);
    int LoadFlags(int face);
    double BitmapScale(int face);
    // Glyph number `index` of face `face`, rendered on first use as GlyphOf's.
    const Glyph &GlyphAt(int face, unsigned index);
    // What the shaper keeps for a face (its HarfBuzz font), freed with this.
    std::shared_ptr<void> &ShaperState(int face) { return shaperStates_[face]; }

private:
    const Glyph &Load(uint32_t codePoint);
    Glyph Render(uint32_t codePoint);
    Glyph RenderFrom(FontFace &face, unsigned glyphIndex);
    void RenderOutline(Glyph &g);
    void DropOutline(Glyph &g);
    FontFace *FallbackFor(uint32_t codePoint, unsigned *glyphIndex);
    FontFace *FaceNumbered(int face);
    // The rendered bitmap `b` as g's mask: coverage bytes or colour pixels,
    // scaled by `scale`, its top raised by `raise`.
    void StoreMask(Glyph &g, const FT_Bitmap_ &b, int left, int top, double scale, int raise);
    const uint8_t *StoreBytes(const uint8_t *bytes, size_t size);

    std::unique_ptr<FontFace> face_;
    LOGFONTA spec_;
    int pixelScale_;
    std::unique_ptr<Font> scaled_;
    // Faces that stand in for missing characters, by fallback file number.
    std::unordered_map<int, std::unique_ptr<FontFace>> fallbacks_;
    TEXTMETRICA metrics_{};
    int underlineRow_ = 0;
    int strikeRow_ = 0;
    int lineThickness_ = 1;
    Glyph ascii_[128];
    bool asciiLoaded_[128] = {};
    std::unordered_map<uint32_t, Glyph> others_;
    std::unordered_map<uint64_t, Glyph> byIndex_;  // (face, glyph number)
    std::unordered_map<int, std::shared_ptr<void>> shaperStates_;
    std::vector<std::unique_ptr<uint8_t[]>> maskChunks_;
    size_t chunkUsed_ = 0;
};

// The font for a request, shared by every DC that asks for the same one.
std::shared_ptr<Font> RealizeFont(const LOGFONTA &spec);

// Dialog base units (x: average width, y: height) of a font handle; a
// null or unknown handle gives the System font's.
SIZE FontBaseUnits(HFONT font);

}  // namespace w32
