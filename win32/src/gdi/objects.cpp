// Pens, brushes and fonts; stock objects; the object handle table.
#include "gdi/objects.h"

#include <cstring>
#include <unordered_map>

#include "gdi/dc.h"
#include "gdi/font.h"
#include "gdi/trace.h"

namespace w32 {
namespace {

// Keeps pens, brushes and fonts in one process-wide map from handle to GdiObject and builds the
// Win32 create, query and delete calls on it. The create functions fill a GdiObject and pass it to
// AddObject, which stores a copy under a new handle; queries go back from handle to entry through
// ObjectFromHandle. Stock objects are made once, on demand, and carry a flag that DeleteObject and
// ResetGdiObjects check before they erase. The map is a local static, so it exists by the time of
// its first use, even from another static's initializer.
std::unordered_map<HGDIOBJ, GdiObject> &Objects() {
    static std::unordered_map<HGDIOBJ, GdiObject> objects;
    return objects;
}

constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

GdiObject SolidBrush(COLORREF color) {
    GdiObject o;
    o.type = OBJ_BRUSH;
    o.style = BS_SOLID;
    // Only the three colour bytes are kept: 0x020000FF is stored as 0x000000FF.
    o.color = color & 0xFFFFFF;
    return o;
}

GdiObject Pen(UINT style, int width, COLORREF color) {
    GdiObject o;
    o.type = OBJ_PEN;
    o.style = style;
    // A width of 0 or less becomes 1, and GetObjectA later reports that 1 and not the value passed
    // in.
    o.width = width < 1 ? 1 : width;
    o.color = color & 0xFFFFFF;
    return o;
}

// As in LOGFONT, a positive height is that of the whole cell and a negative one that of the
// characters alone.
GdiObject FontObject(int height, int weight, BYTE pitchAndFamily, const char *face) {
    GdiObject o;
    o.type = OBJ_FONT;
    o.font.lfHeight = height;
    o.font.lfWeight = weight;
    o.font.lfCharSet = ANSI_CHARSET;
    o.font.lfPitchAndFamily = pitchAndFamily;
    // At most 31 characters are copied, so the last byte keeps the zero from GdiObject's
    // initializer and the name stays terminated.
    std::strncpy(o.font.lfFaceName, face, LF_FACESIZE - 1);
    return o;
}

// Indexed by the GetStockObject constants; slot 9 does not exist in Win32.
HGDIOBJ *StockHandles() {
    static HGDIOBJ handles[kStockCount] = {};
    // Never set back: stock entries survive ResetGdiObjects, so the handles kept here stay valid.
    static bool made = false;
    if (!made) {
        made = true;
        GdiObject stock[kStockCount];
        stock[WHITE_BRUSH] = SolidBrush(RGB(255, 255, 255));
        stock[LTGRAY_BRUSH] = SolidBrush(RGB(192, 192, 192));
        stock[GRAY_BRUSH] = SolidBrush(RGB(128, 128, 128));
        stock[DKGRAY_BRUSH] = SolidBrush(RGB(64, 64, 64));
        stock[BLACK_BRUSH] = SolidBrush(RGB(0, 0, 0));
        stock[NULL_BRUSH] = SolidBrush(0);
        stock[NULL_BRUSH].style = BS_NULL;
        stock[WHITE_PEN] = Pen(PS_SOLID, 1, RGB(255, 255, 255));
        stock[BLACK_PEN] = Pen(PS_SOLID, 1, RGB(0, 0, 0));
        stock[NULL_PEN] = Pen(PS_NULL, 1, 0);
        stock[OEM_FIXED_FONT] = FontObject(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
        stock[ANSI_FIXED_FONT] = FontObject(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
        stock[ANSI_VAR_FONT] = FontObject(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        stock[SYSTEM_FONT] = FontObject(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
        stock[DEVICE_DEFAULT_FONT] = stock[SYSTEM_FONT];
        stock[SYSTEM_FIXED_FONT] = FontObject(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
        stock[DEFAULT_GUI_FONT] = FontObject(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg");
        for (int i = 0; i < kStockCount; ++i) {
            // A slot left unfilled still has type 0 and keeps a null handle, which GetStockObject
            // reports as an invalid index.
            if (stock[i].type != 0) {
                handles[i] = AddPermanentObject(stock[i]);
            }
        }
    }
    return handles;
}

HGDIOBJ AddObject(const GdiObject &object) {
    HGDIOBJ handle = NewGdiHandle();
    // Map nodes do not move when the table grows, so a pointer from ObjectFromHandle holds until
    // its own entry is erased.
    Objects().emplace(handle, object);
    return handle;
}

}  // namespace

// The first handle is 0x10004, the next 0x10008. Values only go up, so a deleted object's handle
// is not reused and later lookups of it fail.
HANDLE NewGdiHandle() {
    static uintptr_t next = 0x10000;
    next += 4;
    return reinterpret_cast<HANDLE>(next);
}

GdiObject *ObjectFromHandle(HGDIOBJ handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    auto &objects = Objects();
    auto it = objects.find(handle);
    return it == objects.end() ? nullptr : &it->second;
}

HGDIOBJ AddPermanentObject(const GdiObject &object) {
    GdiObject permanent = object;
    permanent.stock = true;
    return AddObject(permanent);
}

void ResetGdiObjects() {
    auto &objects = Objects();
    for (auto it = objects.begin(); it != objects.end();) {
        // erase returns the following iterator, so the loop must not advance by itself; a kept
        // entry is stepped over instead.
        it = it->second.stock ? std::next(it) : objects.erase(it);
    }
    CloseAllDCs();
    ResetTrace();
}

}  // namespace w32

using namespace w32;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index) {
    // The range is tested first, so the table is never indexed out of bounds and a bad index does
    // not build it.
    if (index < 0 || index >= kStockCount || StockHandles()[index] == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return StockHandles()[index];
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(AddObject(SolidBrush(color)));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HPEN>(AddObject(Pen(UINT(style), width, color)));
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA *font) {
    if (font == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiObject o;
    o.type = OBJ_FONT;
    o.font = *font;
    // The caller's name may fill all 32 bytes without a terminator; the stored copy is cut to 31
    // characters so it can be read as a C string.
    o.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(AddObject(o));
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    // Zeroed first, so a null face name leaves an empty one and a long name still ends in a zero.
    LOGFONTA f{};
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = escapement;
    f.lfOrientation = orientation;
    f.lfWeight = weight;
    // Compared with zero before narrowing: a plain cast to BYTE would turn 256 into 0 and lose the
    // flag.
    f.lfItalic = BYTE(italic != 0);
    f.lfUnderline = BYTE(underline != 0);
    f.lfStrikeOut = BYTE(strikeOut != 0);
    f.lfCharSet = BYTE(charSet);
    f.lfOutPrecision = BYTE(outPrecision);
    f.lfClipPrecision = BYTE(clipPrecision);
    f.lfQuality = BYTE(quality);
    f.lfPitchAndFamily = BYTE(pitchAndFamily);
    if (faceName != nullptr) {
        std::strncpy(f.lfFaceName, faceName, LF_FACESIZE - 1);
    }
    return CreateFontIndirectA(&f);
}

// Deleting a stock object succeeds and changes nothing. A null, unknown or already deleted handle
// fails with ERROR_INVALID_HANDLE.
BOOL WINAPI DeleteObject(HGDIOBJ object) {
    GdiObject *o = ObjectFromHandle(object);
    if (o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!o->stock) {
        // DCs keep their own copy of what is selected, so deleting a
        // selected object cannot leave a DC dangling.
        Objects().erase(object);
    }
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
    if (const GdiObject *o = ObjectFromHandle(object)) {
        return o->type;
    }
    // Reached only when the object table has no such handle; ObjectFromHandle leaves the last
    // error alone, so a DC handle succeeds without setting one.
    if (IsDCHandle(static_cast<HDC>(object))) {
        return OBJ_DC;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    const GdiObject *o = ObjectFromHandle(object);
    if (o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // LOGPEN's layout; the header does not declare the record.
    struct PenRecord {
        UINT style;
        POINT width;
        COLORREF color;
    };
    PenRecord pen{o->style, POINT{o->width, 0}, o->color};
    LOGBRUSH brush{o->style, o->color, 0};
    // Starts out as the font case; pens and brushes then switch to the records built above, which
    // must outlive the copy below.
    const void *data = &o->font;
    int needed = int(sizeof(LOGFONTA));
    if (o->type == OBJ_PEN) {
        data = &pen;
        needed = int(sizeof pen);
    } else if (o->type == OBJ_BRUSH) {
        data = &brush;
        needed = int(sizeof brush);
    }
    // A null buffer asks for the record's size, whatever `size` says.
    if (buffer == nullptr) {
        return needed;
    }
    if (size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A short buffer gets the leading part of the record: 4 bytes of a brush give just its style,
    // and 4 is returned.
    const int copied = size < needed ? size : needed;
    std::memcpy(buffer, data, size_t(copied));
    return copied;
}

}  // extern "C"
