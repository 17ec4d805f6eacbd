// Finding the embedded resources of test.rc, and reading damaged .res bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "res/res_file.h"
#include "template_bytes.h"

namespace {

// Looks up embedded resources through the Windows calls and reads .res bytes with
// w32::ParseResourceFile. The lookups go from FindResourceA to LoadResource and LockResource, and
// check which names match and which error a miss sets. For the parser, Entry and EmptyHeader build
// headers byte by byte and SampleFile joins them into a small file. That file is then read whole
// and cut at each length, while separately built entries carry the damaged headers.
struct Lookup {
    const char *label;
    LPCSTR type;
    LPCSTR name;
    uint32_t firstDword;  // of the resource's data
};

TEST(Resources, names_match_without_regard_to_case_and_ordinals_by_number_or_hash) {
    const uint32_t menuHeader = 0;            // version 0, no header extension
    // The value is WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME and DS_SETFONT
    // combined. A changed style in test.rc has to be changed here too.
    const uint32_t dialogStyle = 0x90C800C0;  // SAMPLEDIALOG's style
    // RT_MENU is itself the ordinal 4, so "#4" names the same type.
    const Lookup cases[] = {
        {"as written", RT_MENU, "SampleMenu", menuHeader},
        {"lower case", RT_MENU, "samplemenu", menuHeader},
        {"upper case", RT_DIALOG, "SAMPLEDIALOG", dialogStyle},
        {"type as #4", "#4", "SAMPLEMENU", menuHeader},
        {"ordinal name", RT_MENU, MAKEINTRESOURCEA(7), menuHeader},
        {"ordinal as #7", RT_MENU, "#7", menuHeader},
    };
    for (const Lookup &c : cases) {
        SCOPED_TRACE(c.label);
        // FindResourceA takes the name before the type, the reverse of the order in the table.
        HRSRC found = FindResourceA(GetModuleHandleA(nullptr), c.name, c.type);
        ASSERT_NE(found, nullptr);
        HGLOBAL loaded = LoadResource(nullptr, found);
        ASSERT_NE(loaded, nullptr);
        // Guards the copy of four bytes below.
        ASSERT_GE(SizeofResource(nullptr, found), 4u);
        uint32_t first;
        std::memcpy(&first, LockResource(loaded), 4);
        EXPECT_EQ(first, c.firstDword);
    }
}

TEST(Resources, data_and_size_are_the_compiled_template) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(7), RT_MENU);
    ASSERT_NE(found, nullptr);
    // MENU 7 { MENUITEM "Only", 1 }: header, then MF_END, id 1, "Only".
    std::vector<uint8_t> expected = TemplateBytes().Word(0).Word(0).Word(MF_END).Word(1).String("Only").Take();
    // The size is that of the data alone: 4 bytes of header, 4 of flags and identifier and 10 of
    // text make 18, with no padding to a multiple of 4 counted.
    ASSERT_EQ(SizeofResource(nullptr, found), expected.size());
    const void *data = LockResource(LoadResource(nullptr, found));
    EXPECT_EQ(std::memcmp(data, expected.data(), expected.size()), 0);
    // FreeResource reports success with FALSE.
    EXPECT_FALSE(FreeResource(LoadResource(nullptr, found)));
}

struct Missing {
    const char *label;
    LPCSTR type;
    LPCSTR name;
    DWORD error;
};

TEST(Resources, missing_resources_set_the_documented_error) {
    // A type with no resources gives the type error even if the name exists under another type;
    // the name error means that the type was found. "#7x" fails although there is a menu 7,
    // because the whole text after # must be a number.
    const Missing cases[] = {
        {"unknown name", RT_MENU, "NOSUCHMENU", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"unknown ordinal", RT_MENU, MAKEINTRESOURCEA(8), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"name of another type", RT_MENU, "SAMPLEDIALOG", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"not a number after #", RT_MENU, "#7x", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"prefix of a name", RT_MENU, "SAMPLEMEN", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"type not present", RT_BITMAP, "SAMPLEMENU", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"type by unknown name", "NOSUCHTYPE", "SAMPLEMENU", ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Missing &c : cases) {
        SCOPED_TRACE(c.label);
        SetLastError(0);
        EXPECT_EQ(FindResourceA(nullptr, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(Resources, invalid_resource_handles_give_nothing) {
    // Not a handle that FindResourceA returned; the calls must refuse it without reading through
    // it.
    HRSRC bogus = reinterpret_cast<HRSRC>(uintptr_t(0x7FFFFFFF));
    EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

// ---- damaged .res bytes ----------------------------------------------------------

// One resource header as compilers write it, with its data and padding.
std::vector<uint8_t> Entry(uint16_t type, const std::string &name, const std::vector<uint8_t> &data) {
    TemplateBytes names;
    // The type is an ordinal and the name a string, padded together so that the fields after them
    // start on a 4-byte boundary.
    names.Word(0xFFFF).Word(type).String(name).Align4();
    TemplateBytes entry;
    // The data size leaves out the padding. The header size counts the two size fields (8), the
    // names and 16 bytes of fixed fields; for "FIRST" that is 8 + 16 + 16 = 40.
    entry.Dword(uint32_t(data.size())).Dword(uint32_t(8 + names.Size() + 16)).Bytes(names.Take());
    entry.Dword(0).Word(0x1030).Word(0x0409).Dword(0).Dword(0).Bytes(data).Align4();
    return entry.Take();
}

// The 32-byte entry without data, with type and name 0, that opens a 32-bit .res file.
std::vector<uint8_t> EmptyHeader() {
    TemplateBytes header;
    header.Dword(0).Dword(32).Word(0xFFFF).Word(0).Word(0xFFFF).Word(0);
    return header.Dword(0).Dword(0).Dword(0).Dword(0).Take();
}

std::vector<uint8_t> SampleFile() {
    return TemplateBytes()
        .Bytes(EmptyHeader())
        .Bytes(Entry(4, "FIRST", {1, 2, 3}))
        .Bytes(Entry(10, "SECOND", {4, 5, 6, 7, 8}))
        .Take();
}

TEST(Resources, well_formed_file_gives_its_entries_and_skips_the_empty_header) {
    std::vector<uint8_t> file = SampleFile();
    std::vector<w32::ResourceEntry> entries;
    ASSERT_TRUE(w32::ParseResourceFile(file.data(), file.size(), &entries));
    // Two, not three: the opening header is no resource and is not listed.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type.ordinal, 4);
    EXPECT_EQ(entries[0].name.name, "FIRST");
    auto dataOf = [](const w32::ResourceEntry &e) { return std::vector<uint8_t>(e.data, e.data + e.size); };
    EXPECT_EQ(dataOf(entries[0]), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(entries[1].name.name, "SECOND");
    EXPECT_EQ(entries[1].language, 0x0409);
    EXPECT_EQ(dataOf(entries[1]), (std::vector<uint8_t>{4, 5, 6, 7, 8}));
}

// Each cut is copied to a buffer of exactly its size, so that a read past
// the end is caught by the address sanitizer.
TEST(Resources, every_truncation_keeps_the_whole_entries_before_the_cut) {
    std::vector<uint8_t> file = SampleFile();
    // FIRST's data end one byte before its padding does.
    size_t firstDataEnd = EmptyHeader().size() + Entry(4, "FIRST", {1, 2, 3}).size() - 1;
    for (size_t cut = 0; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> prefix(file.begin(), file.begin() + ptrdiff_t(cut));
        std::vector<w32::ResourceEntry> entries;
        // The return value is left unchecked here, because the test is about which entries survive
        // a cut.
        w32::ParseResourceFile(prefix.data(), prefix.size(), &entries);
        // The padding after the data of the file's last entry may be missing.
        size_t expected = cut < firstDataEnd ? 0 : cut < file.size() - 3 ? 1 : 2;
        // The file is 32 + 44 + 52 = 128 bytes long, and FIRST's data end at 75. Cuts below 75
        // keep no entry, 75 to 124 keep one, and 125 to 127 keep both, as they lose only padding.
        EXPECT_EQ(entries.size(), expected);
    }
}

struct DamagedFile {
    const char *label;
    std::vector<uint8_t> bytes;
};

TEST(Resources, damaged_headers_stop_the_reading) {
    std::vector<uint8_t> good = Entry(4, "X", {1});
    // Overwrites four bytes in a copy of the entry: offset 0 is the data size, offset 4 the header
    // size.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // The huge sizes lie close to the 32-bit limit, where a sum can wrap: 0xFFFFFFF0 + 32 gives
    // 16. In the unterminated name, the header of 32 bytes ends after ten of the twelve letters,
    // so no terminator lies within it.
    const DamagedFile cases[] = {
        {"header size below its fields", patched(4, 12)},
        {"header size past the end", patched(4, 0xFFFFFFF0)},
        {"data size past the end", patched(0, 0xFFFFFFFF)},
        {"name without terminator inside the header",
         TemplateBytes().Dword(0).Dword(32).Word(0xFFFF).Word(4).Word('A').Word('B').Word('C').Word('D')
             .Word('E').Word('F').Word('G').Word('H').Word('I').Word('J').Word('K').Word('L').Take()},
        {"type string without terminator",
         TemplateBytes().Dword(0).Dword(24).Word('A').Word('B').Word('C').Word('D').Word('E').Word('F')
             .Word('G').Word('H').Take()},
    };
    for (const DamagedFile &c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<w32::ResourceEntry> entries;
        EXPECT_FALSE(w32::ParseResourceFile(c.bytes.data(), c.bytes.size(), &entries));
        EXPECT_TRUE(entries.empty());
    }
}

}  // namespace
