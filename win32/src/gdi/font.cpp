// Fonts on FreeType and fontconfig.
//
// Index:
//   libraries       FreeType and fontconfig's configuration, loaded lazily
//   face choice     Win32 face names to families of the system's fonts
//   metrics         TEXTMETRICA the way Windows derives it from a face
//   fallback faces  the faces that stand in for characters a face lacks
//   glyphs          rendering, the glyph cache, measurement (laid out by
//                   text_shape.cpp where a text needs it)
//   font cache      RealizeFont, FontBaseUnits
#include "gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "kernel/dynamic_calls.h"
#include "kernel/utf8.h"
#include "gdi/objects.h"
#include "gdi/text_shape.h"

namespace w32 {

// ---- libraries --------------------------------------------------------------
namespace {

// FreeType is loaded when the first face is wanted, not at start: a window
// shown before any text is drawn maps and relocates neither it nor the
// libraries it brings (zlib, libpng, brotli).  fontconfig (and expat) only
// when a face is not in its packaged file or a character is missing.
#define W32_FREETYPE_CALLS(X) \
    X(FT_Init_FreeType) \
    X(FT_New_Face) \
    X(FT_Done_Face) \
    X(FT_Get_Sfnt_Table) \
    X(FT_Set_Pixel_Sizes) \
    X(FT_Select_Size) \
    X(FT_Get_Char_Index) \
    X(FT_Load_Glyph) \
    X(FT_GlyphSlot_Oblique) \
    X(FT_GlyphSlot_Embolden) \
    X(FT_Render_Glyph) \
    X(FT_Get_Glyph) \
    X(FT_Glyph_To_Bitmap) \
    X(FT_Done_Glyph)
// As with the FreeType list, a fontconfig function used through Lib() has to be named here, or
// FontCalls has no entry for it.
#define W32_FONTCONFIG_CALLS(X) \
    X(FcInitLoadConfigAndFonts) \
    X(FcConfigCreate) \
    X(FcConfigParseAndLoadFromMemory) \
    X(FcConfigBuildFonts) \
    X(FcConfigDestroy) \
    X(FcPatternCreate) \
    X(FcPatternAddString) \
    X(FcPatternAddInteger) \
    X(FcPatternAddBool) \
    X(FcPatternAddCharSet) \
    X(FcConfigSubstitute) \
    X(FcDefaultSubstitute) \
    X(FcFontMatch) \
    X(FcPatternGetString) \
    X(FcPatternGetInteger) \
    X(FcPatternGetCharSet) \
    X(FcPatternDestroy) \
    X(FcCharSetCreate) \
    X(FcCharSetAddChar) \
    X(FcCharSetDestroy) \
    X(FcCharSetHasChar) \
    X(FcCharSetCopy)
// Both lists are expanded here to declare the entries and again in the loaders to bind them, so a
// call added to a list is handled in both places.
struct FontCalls {
    W32_FREETYPE_CALLS(W32_CALL_POINTER)
    W32_FONTCONFIG_CALLS(W32_CALL_POINTER)
};

bool LoadFreeTypeCalls(FontCalls &calls) {
    void *library = OpenLibrary("libfreetype.so.6", RTLD_LAZY, "no fonts");
    if (library == nullptr) return false;
    bool ok = true;
    // The macro is given just the call's name and works on the locals around it, so `library`,
    // `calls` and `ok` must keep their names.
    W32_FREETYPE_CALLS(W32_BIND_CALL)
    if (!ok) fprintf(stderr, "no fonts: FreeType lacks a call\n");
    return ok;
}

bool LoadFontConfigCalls(FontCalls &calls) {
    void *library = OpenLibrary("libfontconfig.so.1", RTLD_LAZY, "no fonts");
    if (library == nullptr) return false;
    bool ok = true;
    W32_FONTCONFIG_CALLS(W32_BIND_CALL)
    if (!ok) fprintf(stderr, "no fonts: fontconfig lacks a call\n");
    return ok;
}

// The calls; only reached once FreeType() or FontConfig() gave non-null.
FontCalls &Lib() {
    static FontCalls calls;
    return calls;
}

bool FreeTypeLoaded() {
    // The static's initialiser runs once, so a missing library is tried and reported a single
    // time, and later callers get the remembered false.
    static const bool loaded = LoadFreeTypeCalls(Lib());
    return loaded;
}

// fontconfig only after FreeType: without FreeType it finds nothing to open.
bool FontConfigLoaded() {
    static const bool loaded = FreeTypeLoaded() && LoadFontConfigCalls(Lib());
    return loaded;
}

// `tried` is separate from the pointer because null is also the lasting answer after a failure;
// testing the pointer alone would start FreeType again for each font.
FT_Library FreeType() {
    static FT_Library library = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!FreeTypeLoaded() || Lib().FT_Init_FreeType(&library) != 0) {
            library = nullptr;
        }
    }
    return library;
}

// The desktop's own configuration, as every program on it reads it:
// FONTCONFIG_FILE when set, else the system's, which takes in the user's
// files (~/.config/fontconfig) and font folders (~/.fonts).  It is read
// only when a face is not in its packaged file or a character is missing,
// never for the System font, whose face and metrics stay pinned.  Where
// it cannot be loaded, a small set-up of the font folders and their
// caches stands in: faces are always asked for by family name here.
FcConfig *OwnFontConfig() {
    FcConfig *config = Lib().FcConfigCreate();
    static const char kConfig[] =
        "<?xml version=\"1.0\"?><fontconfig>"
        "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
        "<dir prefix=\"xdg\">fonts</dir>"
        "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
        "</fontconfig>";
    // The fonts have to be built before the configuration can be matched against. If either step
    // fails the half-made configuration is destroyed, and callers see null, which they treat as
    // having no fonts.
    if (config != nullptr &&
        (!Lib().FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(kConfig), FcFalse) ||
         !Lib().FcConfigBuildFonts(config))) {
        Lib().FcConfigDestroy(config);
        config = nullptr;
    }
    return config;
}

FcConfig *FontConfig() {
    static FcConfig *config = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FontConfigLoaded()) {
            config = Lib().FcInitLoadConfigAndFonts();
            if (config == nullptr) {
                config = OwnFontConfig();
            }
        }
    }
    return config;
}

// ---- face choice ------------------------------------------------------------
enum class Kind { System, Sans, Serif, Mono };

bool Has(const std::string &s, const char *part) { return s.find(part) != std::string::npos; }

// Sorts a Win32 face name by the words in it, ignoring case. The order of the tests decides names
// that match several. Pitch and family count only when the name is empty; an unknown name gives
// Sans.
Kind KindOf(const LOGFONTA &spec) {
    std::string face;
    for (const char *c = spec.lfFaceName; *c != '\0' && c < spec.lfFaceName + LF_FACESIZE; ++c) {
        face += char(std::tolower(static_cast<unsigned char>(*c)));
    }
    if (face == "system") {
        return Kind::System;
    }
    // Tested before "sans", so that "DejaVu Sans Mono" becomes Mono.
    if (Has(face, "courier") || Has(face, "mono") || Has(face, "fixedsys") || Has(face, "terminal") ||
        Has(face, "console") || Has(face, "consolas")) {
        return Kind::Mono;
    }
    // Tested before "serif", because "MS Sans Serif" contains both words and must become Sans.
    if (Has(face, "sans") || Has(face, "shell dlg") || Has(face, "arial") || Has(face, "helvetica")) {
        return Kind::Sans;
    }
    if (Has(face, "times") || Has(face, "serif") || Has(face, "roman") || Has(face, "georgia")) {
        return Kind::Serif;
    }
    if (face.empty()) {
        // The high four bits hold the family and the low two the pitch: 0x31 is FF_MODERN with
        // FIXED_PITCH and gives Mono, 0x12 is FF_ROMAN with a variable pitch and gives Serif.
        const int family = spec.lfPitchAndFamily & 0xF0;
        if ((spec.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) {
            return Kind::Mono;
        }
        if (family == FF_ROMAN) {
            return Kind::Serif;
        }
    }
    return Kind::Sans;
}

// An empty path means that no file was found; the index picks a face in a file that holds several.
struct FaceFile {
    std::string path;
    int index = 0;
};

// Asks fontconfig for the nearest face. The result may lack the bold or italic that was asked for,
// which Font's constructor makes up by emboldening or slanting. The rows of the table follow the
// order of Kind.
FaceFile FindFace(Kind kind, bool bold, bool italic) {
    static const char *const kFamilies[][3] = {
        {"Liberation Sans Narrow", "DejaVu Sans Condensed", "sans-serif"},  // the System font
        {"Liberation Sans", "DejaVu Sans", "sans-serif"},
        {"Liberation Serif", "DejaVu Serif", "serif"},
        {"Liberation Mono", "DejaVu Sans Mono", "monospace"},
    };
    FaceFile found;
    FcConfig *config = FontConfig();
    if (config == nullptr) {
        return found;
    }
    FcPattern *pattern = Lib().FcPatternCreate();
    // Added in order of preference: fontconfig weighs an earlier family above a later one, so the
    // generic name comes last.
    for (const char *family : kFamilies[int(kind)]) {
        Lib().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    }
    Lib().FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    Lib().FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    Lib().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must precede the match: the first applies the configuration's rules, the
    // second fills in what the pattern still leaves open.
    Lib().FcConfigSubstitute(config, pattern, FcMatchPattern);
    Lib().FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern *match = Lib().FcFontMatch(config, pattern, &result)) {
        FcChar8 *file = nullptr;
        int index = 0;
        // The string belongs to `match`, so it is copied into found.path before the match is
        // destroyed.
        if (Lib().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            found.path = reinterpret_cast<const char *>(file);
            if (Lib().FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
                found.index = index;
            }
        }
        Lib().FcPatternDestroy(match);
    }
    Lib().FcPatternDestroy(pattern);
    return found;
}

// The first family of each kind in the file where Debian's
// fonts-liberation (which the package depends on) installs it: opened
// directly, it spares loading fontconfig and reading its caches of every
// font folder.  fontconfig chooses (FindFace) only when the file is
// missing.
FaceFile PackagedFace(Kind kind, bool bold, bool italic) {
    // Indexed by Kind, so the order must follow the enum. Serif in bold, for instance, gives
    // LiberationSerif-Bold.ttf. Whether the file exists shows only when FT_New_Face tries it.
    static const char *const kFiles[] = {"LiberationSansNarrow", "LiberationSans", "LiberationSerif", "LiberationMono"};
    const char *style = bold ? (italic ? "-BoldItalic.ttf" : "-Bold.ttf") : (italic ? "-Italic.ttf" : "-Regular.ttf");
    return FaceFile{std::string("/usr/share/fonts/truetype/liberation/") + kFiles[int(kind)] + style, 0};
}

// The System font is bold whatever weight is asked; other faces are from 600 (FW_SEMIBOLD) up.
bool IsBold(const LOGFONTA &spec, Kind kind) { return kind == Kind::System || spec.lfWeight >= FW_SEMIBOLD; }

}  // namespace

// Owns one FreeType face and says how its glyphs are to be rendered. A null face is a valid state:
// it records that opening failed.
struct FontFace {
    FT_Face face = nullptr;
    bool monochrome = true;   // the classic look: no antialiasing
    bool emboldened = false;  // bold asked of a face that has none
    bool slanted = false;
    // A fallback face is sized to the font's line height and moved so that
    // its ascent meets the cell's top; a face of bitmap strikes only (colour
    // emoji) has its bitmaps scaled.
    bool color = false;
    int raise = 0;            // added to every glyph's top
    double bitmapScale = 1;
    ~FontFace() {
        // Without the test, a font made where FreeType could not be loaded would call through a
        // table entry that was never bound.
        if (face != nullptr) {
            Lib().FT_Done_Face(face);
        }
    }
};

// ---- metrics ----------------------------------------------------------------
namespace {

// Rounds up, with a little slack for floating-point noise: 12.67 gives 13, but 13.0000001 also
// stays 13 instead of growing the line by a pixel.
int CeilPixels(double v) { return int(std::ceil(v - 1e-6)); }

// 52 letters; users pass sizeof - 1 to leave out the terminating zero.
constexpr const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

// Opens the face, settles its pixel size and derives the metrics from the face's design units. The
// order matters: the size must be set before letters are measured, and the System font's fixed
// numbers must be in place before the underline and strike rows are computed. Without a face the
// metrics still get usable values.
Font::Font(const LOGFONTA &spec, int pixelScale)
    : face_(std::make_unique<FontFace>()), spec_(spec), pixelScale_(pixelScale) {
    const Kind kind = KindOf(spec);
    const bool bold = IsBold(spec, kind);
    const bool italic = spec.lfItalic != 0;
    // A positive lfHeight asks for the height of the whole cell, a negative one for the em. A cell
    // request is turned into an em further down, once the face's proportions are known.
    int cellRequest = spec.lfHeight > 0 ? spec.lfHeight : 0;
    int em = spec.lfHeight < 0 ? -spec.lfHeight : 0;
    // The requested height is ignored: the System font has a 16-pixel cell at scale 1.
    if (kind == Kind::System) {
        cellRequest = 16;
        em = 0;
    } else if (spec.lfHeight == 0) {
        em = 12;
    }

    double unitsPerEm = 2048, winAscent = 1854, winDescent = 434, lineGap = 0, hheaAscent = 1854,
           hheaDescent = 434, ulPosition = -217, ulThickness = 150, strikePosition = 530;
    FT_Library library = FreeType();
    FT_Face face = nullptr;
    if (library != nullptr) {
        const FaceFile packaged = PackagedFace(kind, bold, italic);
        if (Lib().FT_New_Face(library, packaged.path.c_str(), packaged.index, &face) != 0) {
            face = nullptr;
            const FaceFile file = FindFace(kind, bold, italic);
            if (file.path.empty() || Lib().FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
                face = nullptr;
            }
        }
    }
    // The hhea values come first and serve as the win values too, in case the face has no usable
    // OS/2 table. FreeType gives descents as negative numbers, hence the sign change.
    if (face != nullptr) {
        face_->face = face;
        unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
        hheaAscent = face->ascender;
        hheaDescent = -face->descender;
        winAscent = hheaAscent;
        winDescent = hheaDescent;
        ulPosition = face->underline_position;
        ulThickness = face->underline_thickness;
        if (auto *hhea = static_cast<TT_HoriHeader *>(Lib().FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
            lineGap = hhea->Line_Gap;
        }
        if (auto *os2 = static_cast<TT_OS2 *>(Lib().FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
            strikePosition = os2->yStrikeoutPosition;
        }
        // Set only where the opened face lacks the style; a face that is bold already would
        // otherwise be thickened twice.
        face_->emboldened = bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        face_->slanted = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    }
    face_->monochrome = spec.lfQuality != ANTIALIASED_QUALITY && spec.lfQuality != 5;  // 5: CLEARTYPE_QUALITY
    if (cellRequest > 0) {
        // Chooses the em whose ascent and descent fill the cell. With 2048 units, 1854 up and 434
        // down, a cell of 16 gives 16 * 2048 / 2288 = 14.3, so em 14; ascent and descent then
        // round up to 13 and 3, again 16.
        em = std::max(1, int(std::lround(cellRequest * unitsPerEm / (winAscent + winDescent))));
    }
    // Scaled after rounding, so a font at scale 2 has exactly twice the em: 14 becomes 28, where a
    // cell of 32 computed afresh would give 29.
    em *= pixelScale;
    if (face != nullptr) {
        Lib().FT_Set_Pixel_Sizes(face, 0, FT_UInt(em));
    }

    const double scale = em / unitsPerEm;
    TEXTMETRICA &tm = metrics_;
    tm.tmAscent = CeilPixels(winAscent * scale);
    tm.tmDescent = CeilPixels(winDescent * scale);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, int(tm.tmHeight) - em);
    // The line gap less whatever the win metrics already add over the hhea ones, never below zero.
    // A gap of 100 with win metrics 50 units taller leaves 50 units, which are then scaled to
    // pixels.
    tm.tmExternalLeading =
        std::max(0L, std::lround((lineGap - ((winAscent + winDescent) - (hheaAscent + hheaDescent))) * scale));
    // Any bold request is reported as 700, whether 600 or 900 was asked; an unspecified weight is
    // reported as normal.
    tm.tmWeight = bold ? FW_BOLD : (spec.lfWeight == FW_DONTCARE ? FW_NORMAL : spec.lfWeight);
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = BYTE(italic);
    tm.tmUnderlined = spec.lfUnderline;
    tm.tmStruckOut = spec.lfStrikeOut;
    tm.tmCharSet = ANSI_CHARSET;
    const bool fixed = face != nullptr ? FT_IS_FIXED_WIDTH(face) : kind == Kind::Mono;
    const BYTE family = kind == Kind::Mono ? FF_MODERN : kind == Kind::Serif ? FF_ROMAN : FF_SWISS;
    // TMPF_FIXED_PITCH set means a variable pitch, as in Win32.
    tm.tmPitchAndFamily = BYTE((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | family);

    // The System font's average is fixed below; measuring costs start-up time.
    if (face == nullptr) {
        // With no face there is nothing to measure, so half the em stands in for the average
        // width.
        tm.tmAveCharWidth = std::max(1, em / 2);
    } else if (kind != Kind::System) {
        // The mean advance of the 52 letters. This already loads glyphs through the cache, so it
        // relies on the pixel size set above.
        tm.tmAveCharWidth = std::lround(TextWidth(kLetters, sizeof kLetters - 1) / 52.0);
    }
    // max_advance is in 64ths of a pixel and is rounded up: 833 (13.02 pixels) gives 14.
    tm.tmMaxCharWidth = face != nullptr ? LONG((face->size->metrics.max_advance + 63) >> 6) : tm.tmAveCharWidth;

    if (kind == Kind::System) {
        // The System font has fixed metrics; the sheet's geometry and every
        // dialog built on the font rely on exactly these numbers (times the
        // scale for a scaled surface's font, whose fallbacks fit them).
        tm.tmAscent = std::min<LONG>(tm.tmAscent, 13 * pixelScale);
        // The descent takes what the ascent leaves of the height, so that the two still add up to
        // it.
        tm.tmHeight = 16 * pixelScale;
        tm.tmDescent = tm.tmHeight - tm.tmAscent;
        tm.tmInternalLeading = 3 * pixelScale;
        tm.tmExternalLeading = 0;
        tm.tmAveCharWidth = 7 * pixelScale;
        tm.tmPitchAndFamily = TMPF_FIXED_PITCH | FF_SWISS;
    }
    lineThickness_ = std::max(1, int(std::lround(ulThickness * scale)));
    // At least one row below the baseline, yet inside the cell. With ascent 13, height 16, em 14
    // and position -217, the offset 1.48 rounds to 1 and the underline lies in row 14.
    underlineRow_ = std::min(int(tm.tmHeight) - 1, int(tm.tmAscent) + std::max(1, int(std::lround(-ulPosition * scale))));
    // Rows count down from the cell's top, so the strike height is taken from the ascent: 530
    // units at em 14 round to 4, giving row 13 - 4 = 9.
    strikeRow_ = std::max(0, int(tm.tmAscent) - int(std::lround(strikePosition * scale)));
}

// Glyphs that were measured but never drawn still hold a FreeType outline, which the caches do not
// free by themselves, so all three are walked.
Font::~Font() {
    for (Glyph &g : ascii_) {
        DropOutline(g);
    }
    for (auto &entry : others_) {
        DropOutline(entry.second);
    }
    for (auto &entry : byIndex_) {
        DropOutline(entry.second);
    }
    // The shaper's fonts refer to the faces: gone first.
    shaperStates_.clear();
}

// ---- fallback faces ---------------------------------------------------------
namespace {

// `chars` is a copy owned by this entry, as the set belonging to a fontconfig match goes away with
// the match.
struct FallbackFile {
    FaceFile file;
    FcCharSet *chars = nullptr;
};

// Shared by all fonts and only ever appended to, so an index keeps its meaning; FallbackFileFor,
// fallbacks_ and the face numbers store such indices.
std::vector<FallbackFile> &FallbackFiles() {
    static std::vector<FallbackFile> files;
    return files;
}

// Decides just whether a colour face is asked for first; where none has the character,
// FallbackFileFor asks again without that wish.
bool IsEmoji(uint32_t cp) { return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF); }

// Format characters and selectors that a face may lack and that show
// nothing: no box for them.
bool IsInvisible(uint32_t cp) {
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || (cp >= 0x180B && cp <= 0x180E) ||
           (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// The file fontconfig proposes for `cp`, as an index into FallbackFiles(),
// or -1 when no font has it.  `preferColor` puts colour faces first.
int AskFontConfig(uint32_t cp, bool preferColor) {
    FcConfig *config = FontConfig();
    if (config == nullptr) {
        return -1;
    }
    FcPattern *pattern = Lib().FcPatternCreate();
    FcCharSet *wanted = Lib().FcCharSetCreate();
    Lib().FcCharSetAddChar(wanted, cp);
    Lib().FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // The pattern keeps its own reference to the set, so this gives up only the one from creating
    // it.
    Lib().FcCharSetDestroy(wanted);
    Lib().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("DejaVu Sans"));
    if (preferColor) {
        Lib().FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    }
    Lib().FcConfigSubstitute(config, pattern, FcMatchPattern);
    Lib().FcDefaultSubstitute(pattern);
    FcResult result;
    int found = -1;
    if (FcPattern *match = Lib().FcFontMatch(config, pattern, &result)) {
        FcChar8 *path = nullptr;
        FcCharSet *chars = nullptr;
        int index = 0;
        // fontconfig returns its closest font even when that lacks the character, so the match
        // counts only if its character set really contains `cp`.
        if (Lib().FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            Lib().FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && Lib().FcCharSetHasChar(chars, cp)) {
            Lib().FcPatternGetInteger(match, FC_INDEX, 0, &index);
            std::vector<FallbackFile> &files = FallbackFiles();
            const std::string file = reinterpret_cast<const char *>(path);
            // A file already listed is reused, so characters from different blocks share one index
            // and each Font opens that face once.
            for (size_t i = 0; i < files.size() && found < 0; ++i) {
                if (files[i].file.path == file && files[i].file.index == index) {
                    found = int(i);
                }
            }
            if (found < 0) {
                files.push_back(FallbackFile{FaceFile{file, index}, Lib().FcCharSetCopy(chars)});
                found = int(files.size()) - 1;
            }
        }
        Lib().FcPatternDestroy(match);
    }
    Lib().FcPatternDestroy(pattern);
    return found;
}

// Asked once per character; a character of a block whose last fallback
// has it too goes to that face without a question.
int FallbackFileFor(uint32_t cp) {
    // Holds -1 as well, so a character that no font has is not asked about again.
    static std::unordered_map<uint32_t, int> byChar;
    static std::unordered_map<uint32_t, int> byBlock;  // cp / 128 -> file
    if (auto known = byChar.find(cp); known != byChar.end()) {
        return known->second;
    }
    int found = -1;
    // Characters are grouped by 128: 0x0416 and 0x0430 both fall in block 8. Only files that were
    // found enter byBlock, so the index is valid here. The block's face wins even for an emoji,
    // without asking for colour again.
    if (auto block = byBlock.find(cp >> 7);
        block != byBlock.end() && Lib().FcCharSetHasChar(FallbackFiles()[size_t(block->second)].chars, cp)) {
        found = block->second;
    } else {
        found = IsEmoji(cp) ? AskFontConfig(cp, true) : -1;
        if (found < 0) {
            found = AskFontConfig(cp, false);
        }
    }
    byChar.emplace(cp, found);
    if (found >= 0) {
        byBlock[cp >> 7] = found;
    }
    return found;
}

std::unique_ptr<FontFace> OpenFallback(const FaceFile &file, const TEXTMETRICA &tm, const FontFace &primary) {
    auto f = std::make_unique<FontFace>();
    FT_Face face = nullptr;
    if (FreeType() == nullptr || Lib().FT_New_Face(FreeType(), file.path.c_str(), file.index, &face) != 0) {
        return f;
    }
    f->face = face;
    f->monochrome = primary.monochrome;
    f->slanted = primary.slanted && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    f->color = FT_HAS_COLOR(face);
    const int height = std::max(1, int(tm.tmHeight));
    if (FT_IS_SCALABLE(face)) {
        const double unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
        double ascent = face->ascender, descent = -face->descender;
        if (auto *os2 = static_cast<TT_OS2 *>(Lib().FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        // Without usable vertical metrics, four fifths of the em are taken as above the baseline,
        // which also avoids dividing by zero below.
        if (ascent + descent <= 0) {
            ascent = unitsPerEm * 0.8;
            descent = unitsPerEm * 0.2;
        }
        // For a line of 16 and a face with 1000 units, 1100 up and 500 down, em is 16 * 1000 /
        // 1600 = 10. Its ascent is then 11, and if the line's is 13, raise becomes 2.
        const int em = std::max(1, int(std::lround(height * unitsPerEm / (ascent + descent))));
        Lib().FT_Set_Pixel_Sizes(face, 0, FT_UInt(em));
        f->raise = int(tm.tmAscent) - int(std::lround(ascent * em / unitsPerEm));
    } else if (face->num_fixed_sizes > 0) {
        // The smallest strike at least as tall as the line, else the tallest.
        int chosen = 0;
        // With a line of 16 and strikes of 12, 20 and 32, the choice moves from 12 to 20 and stays
        // there: 32 is tall enough too, but larger than needed.
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            const int h = face->available_sizes[i].height;
            const int best = face->available_sizes[chosen].height;
            if ((h >= height && (best < height || h < best)) || (best < height && h > best)) {
                chosen = i;
            }
        }
        Lib().FT_Select_Size(face, chosen);
        const double ascent = face->size->metrics.ascender / 64.0;
        const double descent = -face->size->metrics.descender / 64.0;
        const double strike = ascent + descent > 0 ? ascent + descent : face->available_sizes[chosen].height;
        // Shrinks or enlarges the strike to the line: 16 over a strike of 128 gives 0.125.
        // StoreMask applies it to the bitmap and RenderFrom to the advance; raise below already
        // uses the scaled ascent.
        f->bitmapScale = height / std::max(1.0, strike);
        f->raise = int(tm.tmAscent) - int(std::lround((ascent + descent > 0 ? ascent : strike) * f->bitmapScale));
    }
    return f;
}

// Area-averaged scaling of a bitmap of `channels` bytes a pixel.
std::vector<uint8_t> ScaleBitmap(const std::vector<uint8_t> &in, int w, int h, int channels, int outW, int outH) {
    // Each output pixel is the mean of the input pixels it covers, weighted by the share covered.
    // Going from 3 wide to 2, a step is 1.5: output pixel 0 takes all of input 0 and half of input
    // 1. `sum` has room for four channels, and the output size must not be zero.
    std::vector<uint8_t> out(size_t(outW) * size_t(outH) * size_t(channels));
    const double sx = double(w) / outW, sy = double(h) / outH;
    for (int y = 0; y < outH; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < outW; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            double sum[4] = {}, area = 0;
            for (int iy = int(y0); iy < std::min(h, int(std::ceil(y1))); ++iy) {
                const double wy = std::min(y1, iy + 1.0) - std::max(y0, double(iy));
                for (int ix = int(x0); ix < std::min(w, int(std::ceil(x1))); ++ix) {
                    const double wxy = wy * (std::min(x1, ix + 1.0) - std::max(x0, double(ix)));
                    const uint8_t *p = &in[(size_t(iy) * size_t(w) + size_t(ix)) * size_t(channels)];
                    for (int c = 0; c < channels; ++c) {
                        sum[c] += p[c] * wxy;
                    }
                    area += wxy;
                }
            }
            uint8_t *q = &out[(size_t(y) * size_t(outW) + size_t(x)) * size_t(channels)];
            for (int c = 0; c < channels; ++c) {
                // Dividing by the area really gathered, not by sx * sy, keeps the edge right where
                // rounding cuts a pixel's span short.
                q[c] = area > 0 ? uint8_t(std::lround(sum[c] / area)) : 0;
            }
        }
    }
    return out;
}

}  // namespace

// Finds the face that stands in for a character and that face's glyph number for it. Faces are
// opened on first use, per font, since their size depends on this font's metrics. Null means that
// no file was proposed, it could not be opened, or it has no glyph after all.
FontFace *Font::FallbackFor(uint32_t codePoint, unsigned *glyphIndex) {
    const int file = FallbackFileFor(codePoint);
    if (file < 0) {
        return nullptr;
    }
    std::unique_ptr<FontFace> &face = fallbacks_[file];
    if (!face) {
        face = OpenFallback(FallbackFiles()[size_t(file)].file, metrics_, *face_);
    }
    *glyphIndex = face->face != nullptr ? Lib().FT_Get_Char_Index(face->face, codePoint) : 0;
    return *glyphIndex != 0 ? face.get() : nullptr;
}

// Returns a face number: 0 for the font's own face, n + 1 for entry n of FallbackFiles(). Zero is
// also the answer when nothing has the character, so the own face's missing-glyph box is shown.
// Codes below 0xA0 never leave the own face, matching Render.
int Font::FaceFor(uint32_t codePoint) {
    if (face_->face == nullptr || Lib().FT_Get_Char_Index(face_->face, codePoint) != 0 || codePoint < 0xA0) {
        return 0;
    }
    unsigned index = 0;
    if (FallbackFor(codePoint, &index) == nullptr) {
        return 0;
    }
    // Answered from the cache, as FallbackFor has just asked the same question, so both speak of
    // the same file.
    return FallbackFileFor(codePoint) + 1;
}

// The reverse of FaceFor's numbering: 3 means file 2. Opens the face if this font has not used it
// yet; the number must come from FaceFor, as it is not checked against the list.
FontFace *Font::FaceNumbered(int face) {
    if (face <= 0) {
        return face_.get();
    }
    std::unique_ptr<FontFace> &f = fallbacks_[face - 1];
    if (!f) {
        f = OpenFallback(FallbackFiles()[size_t(face - 1)].file, metrics_, *face_);
    }
    return f.get();
}

void *Font::FreeTypeFace(int face) { return FaceNumbered(face)->face; }

// The same flags that RenderFrom loads with. Change both together: hinting depends on them, so
// positions worked out under other flags would not fit the glyphs drawn.
int Font::LoadFlags(int face) {
    const FontFace &f = *FaceNumbered(face);
    return f.color ? FT_LOAD_DEFAULT | FT_LOAD_COLOR
                   : FT_LOAD_DEFAULT | (f.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
}

double Font::BitmapScale(int face) { return FaceNumbered(face)->bitmapScale; }

// Caches by face and glyph number, for text whose glyphs are already chosen, where a code point no
// longer identifies the shape. The face goes in the key's upper half: face 2, glyph 5 is
// 0x200000005, so equal glyph numbers of two faces stay apart.
const Glyph &Font::GlyphAt(int face, unsigned index) {
    const uint64_t key = (uint64_t(unsigned(face)) << 32) | index;
    auto it = byIndex_.find(key);
    if (it == byIndex_.end()) {
        FontFace &f = *FaceNumbered(face);
        Glyph g;
        if (f.face != nullptr) {
            g = RenderFrom(f, index);
        } else {
            g.advance = metrics_.tmAveCharWidth;
        }
        it = byIndex_.emplace(key, g).first;
    }
    return it->second;
}

// ---- glyphs -----------------------------------------------------------------
const uint8_t *Font::StoreBytes(const uint8_t *mask, size_t size) {
    constexpr size_t kChunk = 16384;
    if (maskChunks_.empty() || chunkUsed_ + size > kChunk) {
        maskChunks_.push_back(std::make_unique<uint8_t[]>(std::max(kChunk, size)));
        chunkUsed_ = 0;
    }
    uint8_t *stored = maskChunks_.back().get() + chunkUsed_;
    std::memcpy(stored, mask, size);
    chunkUsed_ += size;
    return stored;
}

// Turns a character into a glyph: from the own face if it has one, else empty for invisible
// characters, else from a fallback, and at last as the missing-glyph box. The invisible test comes
// before the fallback, so no font is searched for such characters.
Glyph Font::Render(uint32_t codePoint) {
    FT_Face face = face_->face;
    if (face == nullptr) {
        Glyph g;
        g.advance = metrics_.tmAveCharWidth;
        return g;
    }
    const FT_UInt index = Lib().FT_Get_Char_Index(face, codePoint);
    // Control characters keep the face's own box.
    if (index == 0 && codePoint >= 0xA0) {
        if (IsInvisible(codePoint)) {
            return Glyph{};
        }
        unsigned fallbackIndex = 0;
        if (FontFace *fallback = FallbackFor(codePoint, &fallbackIndex)) {
            return RenderFrom(*fallback, fallbackIndex);
        }
    }
    // A character that no face has shows the missing-glyph box.
    return RenderFrom(*face_, index);
}

// Loads one glyph of a face and applies the synthetic styles. The outcome is either an outline
// kept for RenderOutline, a finished mask, or, if loading or rendering fails, a glyph with nothing
// but an advance.
Glyph Font::RenderFrom(FontFace &from, unsigned glyphIndex) {
    Glyph g;
    FT_Face face = from.face;
    FT_Int32 flags = FT_LOAD_DEFAULT | (from.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (from.color) {
        flags = FT_LOAD_DEFAULT | FT_LOAD_COLOR;
    }
    if (Lib().FT_Load_Glyph(face, glyphIndex, flags) != 0) {
        g.advance = metrics_.tmAveCharWidth;
        return g;
    }
    FT_GlyphSlot slot = face->glyph;
    // Slanting works on outlines; a bitmap strike is left upright.
    if (from.slanted && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        Lib().FT_GlyphSlot_Oblique(slot);
    }
    if (from.emboldened) {
        Lib().FT_GlyphSlot_Embolden(slot);
    }
    const double scale = from.bitmapScale;
    // Read after emboldening, which can widen the advance. The value is in 64ths of a pixel and is
    // rounded: 450 gives (450 + 32) >> 6 = 7. A scaled strike shrinks its advance with it: 136
    // pixels at 0.125 give 17.
    g.advance = scale == 1 ? int((slot->advance.x + 32) >> 6) : int(std::lround(slot->advance.x / 64.0 * scale));
    // The font's own outlines wait until they are drawn: many glyphs are
    // only measured (dialog units, menu widths, text beyond the clip).
    FT_Glyph outline = nullptr;
    // Limited to unscaled, unraised glyphs of the own face, because RenderOutline assumes just
    // that. FT_Get_Glyph copies the outline out of the slot, which the next load overwrites. If
    // the copy fails, the glyph is rendered at once below.
    if (&from == face_.get() && slot->format == FT_GLYPH_FORMAT_OUTLINE && scale == 1 && from.raise == 0 &&
        Lib().FT_Get_Glyph(slot, &outline) == 0) {
        g.outline = outline;
        return g;
    }
    if (Lib().FT_Render_Glyph(slot, from.monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
        return g;
    }
    StoreMask(g, slot->bitmap, slot->bitmap_left, slot->bitmap_top, scale, from.raise);
    return g;
}

// Turns a postponed outline into a mask on first drawing. g.outline is cleared at the start, so
// the outline is neither rendered twice nor freed again by DropOutline.
void Font::RenderOutline(Glyph &g) {
    FT_Glyph glyph = static_cast<FT_Glyph>(g.outline);
    g.outline = nullptr;
    // The final 1 makes FreeType destroy the outline and put the bitmap in its place. On failure
    // `glyph` is still the outline; either way, the one FT_Done_Glyph at the end frees what is
    // left.
    if (Lib().FT_Glyph_To_Bitmap(&glyph, face_->monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL, nullptr, 1) ==
        0) {
        const auto *bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
        StoreMask(g, bitmap->bitmap, bitmap->left, bitmap->top, 1, 0);
    }
    Lib().FT_Done_Glyph(glyph);
}

void Font::DropOutline(Glyph &g) {
    if (g.outline != nullptr) {
        Lib().FT_Done_Glyph(static_cast<FT_Glyph>(g.outline));
        g.outline = nullptr;
    }
}

// Brings FreeType's bitmap formats to one form, a byte of coverage per pixel or four bytes of
// colour, then scales, places and stores it.
void Font::StoreMask(Glyph &g, const FT_Bitmap &b, int left, int top, double scale, int raise) {
    int width = int(b.width);
    int rows = int(b.rows);
    // A glyph without ink, such as a space, keeps no mask; its advance was set before.
    if (width == 0 || rows == 0) {
        return;
    }
    g.color = b.pixel_mode == FT_PIXEL_MODE_BGRA;
    const int channels = g.color ? 4 : 1;
    std::vector<uint8_t> mask(size_t(width) * size_t(rows) * size_t(channels));
    for (int y = 0; y < rows; ++y) {
        // Rows are found by the pitch, not the width, as a row in the source may be padded.
        const unsigned char *row = b.buffer + ptrdiff_t(y) * b.pitch;
        uint8_t *out = &mask[size_t(y) * size_t(width) * size_t(channels)];
        if (g.color) {
            std::memcpy(out, row, size_t(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Eight pixels to a byte, the leftmost in the highest bit: x = 10 reads byte 1
                // with mask 0x20.
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
                // Stretches fewer grey levels to the full range: with 16 levels, 5 becomes 5 * 255
                // / 15 = 85.
                out[x] = b.num_grays == 256 ? row[x] : uint8_t(row[x] * 255 / std::max(1, b.num_grays - 1));
            }
        }
    }
    g.left = left;
    g.top = top;
    if (scale != 1) {
        const int scaledWidth = std::max(1, int(std::lround(width * scale)));
        const int scaledRows = std::max(1, int(std::lround(rows * scale)));
        mask = ScaleBitmap(mask, width, rows, channels, scaledWidth, scaledRows);
        width = scaledWidth;
        rows = scaledRows;
        g.left = int(std::lround(g.left * scale));
        g.top = int(std::lround(g.top * scale));
    }
    // Added after scaling, because raise is already in final pixels.
    g.top += raise;
    g.width = width;
    g.rows = rows;
    g.mask = StoreBytes(mask.data(), mask.size());
}

// Renders a character and caches it, ASCII in an array and the rest in a map. Place keeps the
// addresses of glyphs while it gathers a line, so cached entries must not move when others are
// added. The ASCII branch does not check for an existing glyph; asciiLoaded_ tells whether there
// is one.
const Glyph &Font::Load(uint32_t codePoint) {
    if (codePoint < 128) {
        ascii_[codePoint] = Render(codePoint);
        asciiLoaded_[codePoint] = true;
        return ascii_[codePoint];
    }
    auto it = others_.find(codePoint);
    if (it == others_.end()) {
        it = others_.emplace(codePoint, Render(codePoint)).first;
    }
    return it->second;
}

// Adds up advances until a character needs layout, then drops the sum and has the whole text laid
// out, since shaping can also change the characters around it. "&" and tabs get no special
// treatment here, unlike in DrawTextA.
int Font::TextWidth(const char *text, size_t length) {
    int width = 0;
    for (size_t pos = 0; pos < length;) {
        const uint32_t cp = Utf8Next(text, length, &pos);
        if (CharNeedsLayout(cp)) {
            return LaidOutWidth(*this, text, length);
        }
        width += Advance(cp);
    }
    return width;
}

SIZE Font::DialogBaseUnits() {
    const int cx = TextWidth(kLetters, sizeof kLetters - 1);
    // The average letter width, rounded, in integer steps: a width of 364 for the 52 letters gives
    // 364 / 26 = 14, and (14 + 1) / 2 = 7.
    return SIZE{(cx / 26 + 1) / 2, metrics_.tmHeight};
}

// One scaled font is kept at a time. Asking for another scale destroys the former, so a reference
// from an earlier call must not be used after that.
Font &Font::Scaled(int n) {
    if (!scaled_ || scaled_->pixelScale_ != n) {
        scaled_ = std::make_unique<Font>(spec_, n);
    }
    return *scaled_;
}

// Decodes the text and returns the pen position after layout; the placed characters are discarded.
// The static buffers spare allocations but are shared by all calls, so this must not run on two
// threads at once.
int LaidOutWidth(Font &font, const char *text, size_t length) {
    static std::vector<uint32_t> cps;
    static std::vector<PlacedChar> placed;
    cps.clear();
    placed.clear();
    for (size_t pos = 0; pos < length;) {
        cps.push_back(Utf8Next(text, length, &pos));
    }
    return LayOutLine(font, cps.data(), nullptr, cps.size(), placed);
}

// ---- font cache -------------------------------------------------------------
std::shared_ptr<Font> RealizeFont(const LOGFONTA &spec) {
    // The cache holds a share of each font, so fonts stay alive to the end of the program even
    // when no DC or object uses them.
    static std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
    std::string key;
    // All requests for the System font share one Font, since its height, weight and face do not
    // depend on the rest of the request.
    if (KindOf(spec) == Kind::System) {
        key = "system";
    } else {
        // Weight enters only as bold or not, so 700 and 900 share a font. Height -12, weight 400,
        // "Arial" and zeros elsewhere give "-12|0|0|0|0|0|0|arial"; the separators keep
        // neighbouring numbers from running together.
        key = std::to_string(spec.lfHeight) + '|' + std::to_string(spec.lfWeight >= FW_SEMIBOLD) + '|' +
              std::to_string(spec.lfItalic != 0) + '|' + std::to_string(spec.lfUnderline != 0) + '|' +
              std::to_string(spec.lfStrikeOut != 0) + '|' + std::to_string(spec.lfQuality) + '|' +
              std::to_string(spec.lfPitchAndFamily) + '|';
        for (const char *c = spec.lfFaceName; *c != '\0' && c < spec.lfFaceName + LF_FACESIZE; ++c) {
            key += char(std::tolower(static_cast<unsigned char>(*c)));
        }
    }
    std::shared_ptr<Font> &font = fonts[key];
    if (!font) {
        font = std::make_shared<Font>(spec);
    }
    return font;
}

// Dialog units for a font handle; null, stale or non-font handles are measured as the System font.
// The realized font is left in the object, where SelectInto picks it up, so a later selection
// needs no cache lookup.
SIZE FontBaseUnits(HFONT font) {
    GdiObject *o = ObjectFromHandle(font);
    if (o == nullptr || o->type != OBJ_FONT) {
        o = ObjectFromHandle(GetStockObject(SYSTEM_FONT));
    }
    if (!o->realized) {
        o->realized = RealizeFont(o->font);
    }
    return o->realized->DialogBaseUnits();
}

}  // namespace w32
