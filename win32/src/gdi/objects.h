// GDI objects: pens, brushes and fonts behind their handles.
//
// Every handle the layer's GDI hands out (objects and DCs) comes from one
// counter, so a handle is never mistaken for another kind.  Stock objects
// and system-colour brushes live for the whole process.
#pragma once

#include <windows.h>

#include <memory>

namespace w32 {

class Font;

struct GdiObject {
    DWORD type = 0;     // OBJ_PEN, OBJ_BRUSH or OBJ_FONT
    bool stock = false; // never deleted
    // Pens and brushes.
    UINT style = 0;     // PS_* or BS_*
    int width = 1;
    COLORREF color = 0;
    // Fonts: the request, and the face it maps to once some text needs it.
    LOGFONTA font{};
    std::shared_ptr<Font> realized;
};

// The object behind a handle, or null (without setting the last error).
GdiObject *ObjectFromHandle(HGDIOBJ handle);

// A fresh handle value, unique among every object and DC of the process.
HANDLE NewGdiHandle();

// Adds an object that DeleteObject leaves alone (system-colour brushes).
HGDIOBJ AddPermanentObject(const GdiObject &object);

// Frees every object and DC that is not stock, for a test to start afresh.
void ResetGdiObjects();

}  // namespace w32
