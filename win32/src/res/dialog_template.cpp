#include "res/dialog_template.h"

#include "res/byte_reader.h"

namespace w32 {
namespace {

const char *PredefinedClassName(uint16_t ordinal) {
    switch (ordinal) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return nullptr;
    }
}

bool ReadRect(ByteReader *in, short *x, short *y, short *cx, short *cy) {
    return in->ReadShort(x) && in->ReadShort(y) && in->ReadShort(cx) && in->ReadShort(cy);
}

bool ReadItem(ByteReader *in, DialogItemTemplate *item) {
    uint16_t id;
    if (!in->Align(4) || !in->ReadDword(&item->style) || !in->ReadDword(&item->exStyle) ||
        !ReadRect(in, &item->x, &item->y, &item->cx, &item->cy) || !in->ReadWord(&id)) {
        return false;
    }
    item->id = id == 0xFFFF ? -1 : id;

    NameOrOrdinal cls, title;
    if (!in->ReadNameOrOrdinal(&cls)) return false;
    if (cls.isOrdinal) {
        const char *name = PredefinedClassName(cls.ordinal);
        if (name == nullptr) return false;
        item->className = name;
    } else {
        if (cls.name.empty()) return false;
        item->className = cls.name;
    }
    if (!in->ReadNameOrOrdinal(&title)) return false;
    item->text = title.Text();

    // The size word counts the bytes that follow it.
    uint16_t extra;
    if (!in->ReadWord(&extra) || extra > in->Remaining()) return false;
    item->creationData.assign(in->Here(), in->Here() + extra);
    return in->Skip(extra);
}

}  // namespace

bool ParseDialogTemplate(const void *data, size_t size, DialogTemplate *out) {
    if (data == nullptr || out == nullptr) return false;
    ByteReader in(data, size);
    *out = DialogTemplate();

    uint16_t count;
    if (!in.ReadDword(&out->style) || !in.ReadDword(&out->exStyle) || !in.ReadWord(&count) ||
        !ReadRect(&in, &out->x, &out->y, &out->cx, &out->cy)) {
        return false;
    }
    // The extended form opens with version 1 and the signature 0xFFFF where
    // the standard one keeps its style.
    if ((out->style & 0xFFFF) == 1 && (out->style >> 16) == 0xFFFF) return false;

    NameOrOrdinal menu, cls;
    if (!in.ReadNameOrOrdinal(&menu) || !in.ReadNameOrOrdinal(&cls) || !in.ReadString(&out->caption)) return false;
    out->menu = menu.Text();
    out->className = cls.Text();
    if (out->style & DS_SETFONT) {
        if (!in.ReadWord(&out->pointSize) || !in.ReadString(&out->faceName)) return false;
    }

    // Each item takes at least 24 bytes; a count beyond that is damage, and
    // checking it first keeps a forged count from reserving memory.
    if (count > in.Remaining() / 24 + 1) return false;
    out->items.resize(count);
    for (DialogItemTemplate &item : out->items) {
        if (!ReadItem(&in, &item)) return false;
    }
    return true;
}

}  // namespace w32
