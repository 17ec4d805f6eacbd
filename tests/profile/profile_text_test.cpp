// Reading and rewriting profile files: what a call returns and the exact
// bytes a write leaves.
#include <cstring>
#include <vector>

#include "profile_fixture.h"

namespace {

struct ReadCase {
    const char *name;
    std::string file;
    const char *section;
    const char *key;
    DWORD size;
    std::string expected;
};

// Longer than the 100-byte buffer it is read into. It must stay above the table, because objects
// in one source file are initialised in order and the table copies it.
const std::string kLongIp(150, 'h');

// The size includes the NUL, so size 10 leaves 9 bytes. "abcdefgh" plus a two-byte character needs
// 10, and cutting at 9 would split that character, so only 8 bytes are returned. Stray
// continuation bytes belong to no character and are simply cut at 9. The first match decides: a
// second [Server] section is not searched, even if only it holds the key. A header runs to its
// last bracket, so "[C]]" names the section "C]"; a line with no closing bracket is neither header
// nor key.
const ReadCase kReadCases[] = {
    {"plain_value", "[Server]\nIP=host\n", "Server", "IP", 100, "host"},
    {"missing_key_gives_default", "[Server]\nPort=1\n", "Server", "IP", 100, "dflt"},
    {"missing_section_gives_default", "[Other]\nIP=x\n", "Server", "IP", 100, "dflt"},
    {"empty_value_is_not_default", "[Server]\nIP=\n", "Server", "IP", 100, ""},
    {"names_without_regard_to_case", "[sErVeR]\nip=host\n", "Server", "IP", 100, "host"},
    {"blanks_around_names_and_values", "  [ Server ]  \n\t IP \t=  a b  \n", "Server", "IP", 100, "a b"},
    {"double_quotes_removed", "[Server]\nIP=\"  a b  \"\n", "Server", "IP", 100, "  a b  "},
    {"single_quotes_removed", "[Server]\nIP='x'\n", "Server", "IP", 100, "x"},
    {"unmatched_quotes_kept", "[Server]\nIP=\"x'\n", "Server", "IP", 100, "\"x'"},
    {"crlf_read_like_lf", "[Server]\r\nIP=host\r\nPort=7\r\n", "Server", "IP", 100, "host"},
    {"bom_tolerated", "\xEF\xBB\xBF[Server]\nIP=host\n", "Server", "IP", 100, "host"},
    {"first_duplicate_key_read", "[Server]\nIP=one\nIP=two\n", "Server", "IP", 100, "one"},
    {"first_duplicate_section_read", "[Server]\nPort=1\n[Server]\nIP=two\n", "Server", "IP", 100, "dflt"},
    {"comment_line_is_no_key", "[Server]\n;IP=hidden\n", "Server", "IP", 100, "dflt"},
    {"key_before_any_section_ignored", "IP=stray\n[Server]\n", "Server", "IP", 100, "dflt"},
    {"text_after_bracket_ignored", "[Server] trailing text\nIP=host\n", "Server", "IP", 100, "host"},
    {"no_final_newline", "[Server]\nIP=host", "Server", "IP", 100, "host"},
    {"port_cut_to_nine", "[Server]\nPort=123456789012\n", "Server", "Port", 10, "123456789"},
    {"username_cut_to_nineteen", "[Server]\nUsername=abcdefghijklmnopqrstuvwxyz\n", "Server", "Username", 20,
     "abcdefghijklmnopqrs"},
    {"ip_cut_to_ninety_nine", "[Server]\nIP=" + kLongIp + "\n", "Server", "IP", 100, kLongIp.substr(0, 99)},
    {"cut_never_splits_a_character", "[Server]\nPort=abcdefgh\xC3\xA9\n", "Server", "Port", 10, "abcdefgh"},
    {"default_cut_too", "", "Server", "Port", 3, "df"},
    {"stray_continuation_bytes_cut_at_the_size", "[Server]\nPort=abcd\x80\x80\x80\x80\x80\x80\n", "Server", "Port",
     10, "abcd\x80\x80\x80\x80\x80"},
    {"final_carriage_return_ends_the_line", "[Server]\nIP=host\r", "Server", "IP", 100, "host"},
    {"cr_lines_read_like_lf", "[Server]\rIP=host\rPort=7\r", "Server", "Port", 100, "7"},
    {"cr_lines_among_crlf_lines", "[Server]\r\nIP=old\rPort=1\n", "Server", "Port", 100, "1"},
    {"line_without_equals_is_empty_key", "[Server]\nIP\nPort=1\n", "Server", "IP", 100, ""},
    {"blanks_around_key_without_equals", "[Server]\n \t IP  \n", "Server", "IP", 100, ""},
    {"key_without_equals_is_first_duplicate", "[Server]\nIP\nIP=x\n", "Server", "IP", 100, ""},
    {"header_ends_at_last_bracket", "[C]]\nk=1\n", "C]", "k", 100, "1"},
    {"header_ends_at_last_bracket_only", "[C]]\nk=1\n", "C", "k", 100, "dflt"},
    {"header_with_brackets_inside", "[ C]x]y\nk=1\n", "C]x", "k", 100, "1"},
    {"header_with_opening_bracket_inside", "[ a[b ]\nk=1\n", "a[b", "k", 100, "1"},
    {"unclosed_header_is_no_key", "[A]\n[B\nk=1\n", "A", "[B", 100, "dflt"},
    {"unclosed_header_is_no_section", "[A]\n[B\nk=1\n", "A", "k", 100, "1"},
};

class ProfileRead : public ProfileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, profile_read_follows_platform_reading) {
    const ReadCase &c = GetParam();
    Store(Path("KORVO.INI"), c.file);
    // The default "dflt" occurs as no stored value, so a missing key can be told from one that is
    // present but empty.
    EXPECT_EQ(Get(c.section, c.key, c.size, "dflt"), c.expected);
    EXPECT_EQ(Load(Path("KORVO.INI")), c.file);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProfileTest, profile_read_of_missing_file_gives_default_and_creates_nothing) {
    // The Windows directory itself is missing here, not just the file; a read must still answer
    // with the default and leave the directory uncreated.
    setenv("WINDIR", Path("not/yet").c_str(), 1);
    SetLastError(0);
    // Trailing blanks are removed from the default too, so "dflt  " comes back as "dflt".
    EXPECT_EQ(Get("Server", "IP", 100, "dflt  "), "dflt");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetPrivateProfileIntA("Server", "Port", 42, "KORVO.INI"), 42u);
    EXPECT_FALSE(Exists(Path("not")));
}

TEST_F(ProfileTest, profile_read_returns_count_and_always_terminates) {
    Store(Path("KORVO.INI"), "[Server]\nPort=123456789012\n");
    char buffer[10];
    // With the buffer filled, a NUL found in it later must have been written by the call.
    std::memset(buffer, 'x', sizeof buffer);
    // Of twelve digits nine fit beside the NUL, and the result counts just those nine: a cut value
    // reports what was stored, not the length it would need.
    EXPECT_EQ(GetPrivateProfileStringA("Server", "Port", "", buffer, 10, "KORVO.INI"), 9u);
    EXPECT_STREQ(buffer, "123456789");
    // One byte has room for the NUL alone, so the count is 0 and the text is empty.
    EXPECT_EQ(GetPrivateProfileStringA("Server", "Port", "", buffer, 1, "KORVO.INI"), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(ProfileTest, profile_int_reads_leading_digits) {
    // Digits are read up to the first other character, so "12abc" gives 12. A value without digits
    // gives 0, not the default; the default 7 is only for the missing key e. The result is
    // unsigned, so -3 has to be cast back.
    Store(Path("KORVO.INI"), "[S]\na=5432\nb=12abc\nc=abc\nd=-3\n");
    EXPECT_EQ(GetPrivateProfileIntA("S", "a", 7, "KORVO.INI"), 5432u);
    EXPECT_EQ(GetPrivateProfileIntA("S", "b", 7, "KORVO.INI"), 12u);
    EXPECT_EQ(GetPrivateProfileIntA("S", "c", 7, "KORVO.INI"), 0u);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("S", "d", 7, "KORVO.INI")), -3);
    EXPECT_EQ(GetPrivateProfileIntA("S", "e", 7, "KORVO.INI"), 7u);
}

struct ListCase {
    const char *name;
    const char *section;  // null lists the sections
    DWORD size;
    // Built with an explicit length, since a plain literal would end at the first NUL.
    std::string expected;  // the bytes up to and including the final double NUL
    // Counts the names with their own NULs but not the final one: "A", "Bb" and their NULs make 5.
    // When the list is cut, the result is the size less 2, as in 3 for a buffer of 5.
    DWORD result;
};

// A cut list still ends in two NULs. With size 5, "A" and its NUL leave room for only the first
// letter of "Bb"; with size 4 there is room for no letter of it, and the rest is NULs. A one-byte
// buffer holds a single NUL.
const ListCase kListCases[] = {
    {"sections_listed_once_each", nullptr, 32, std::string("A\0Bb\0\0", 6), 5},
    {"sections_cut_in_last_name", nullptr, 5, std::string("A\0B\0\0", 5), 3},
    {"sections_cut_before_a_name", nullptr, 4, std::string("A\0\0\0", 4), 2},
    {"keys_of_a_section", "A", 32, std::string("x\0long\0\0", 8), 7},
    {"keys_cut", "A", 6, std::string("x\0lo\0\0", 6), 4},
    {"keys_of_missing_section", "Missing", 32, std::string("\0\0", 2), 0},
    {"one_byte_buffer", nullptr, 1, std::string("\0", 1), 0},
};

class ProfileList : public ProfileTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ProfileList, profile_null_names_list_double_nul_terminated) {
    const ListCase &c = GetParam();
    // [a] matches [A] without regard to case, so it is not listed again and its key y does not
    // appear among the keys of A. The second x is likewise listed once.
    Store(Path("KORVO.INI"), "[A]\nx=1\n; note\nlong=2\nx=3\n[Bb]\n[a]\ny=4\n");
    std::vector<char> buffer(c.size, '\x7f');
    // For a missing section the result is an empty list and not the default "dflt".
    EXPECT_EQ(GetPrivateProfileStringA(c.section, nullptr, "dflt", buffer.data(), c.size, "KORVO.INI"), c.result);
    // The comparison goes by length and covers the closing NULs; the 0x7f filling would show if
    // one of them had not been written.
    EXPECT_EQ(std::string(buffer.data(), c.expected.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileList, ::testing::ValuesIn(kListCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProfileTest, profile_lists_keys_without_equals_and_sections_to_last_bracket) {
    // Lines end in a lone carriage return here. "C]" and "D]x" with their NULs make 3 + 4 = 7, and
    // "alpha" and "beta" make 6 + 5 = 11. The comment line is not listed, while alpha counts as a
    // key without an equals sign.
    Store(Path("KORVO.INI"), "[C]]\ralpha\r; note\rbeta=2\r[D]x]\r");
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, "KORVO.INI"), 7u);
    EXPECT_EQ(std::string(buffer, 8), std::string("C]\0D]x\0\0", 8));
    EXPECT_EQ(GetPrivateProfileStringA("C]", nullptr, "", buffer, sizeof buffer, "KORVO.INI"), 11u);
    EXPECT_EQ(std::string(buffer, 12), std::string("alpha\0beta\0\0", 12));
}

// Arguments of one write call. A null value deletes the key, and a null key deletes the whole
// section.
struct Write {
    const char *section;
    const char *key;
    const char *value;
};

struct WriteCase {
    const char *name;
    const char *before;  // null: no file
    // Carried out in order on the same file, so a later write sees what the earlier ones left.
    std::vector<Write> writes;
    // The empty string also stands for a file that does not exist.
    std::string after;
};

// A new key goes after the last key of its section, ahead of blank lines and comments that follow.
// New lines take the line ending of the file's first line: in the mixed file that is CR LF, so
// "Z=z" gets it although the line before ends in LF. A replaced line keeps its indentation and
// spelling but loses the blanks around the equals sign: " ip = old " becomes " ip=new". Writing
// the value a key already has leaves the line alone, quotes included. Values whose blanks or
// quotes a read would strip are put in quotes.
const WriteCase kWriteCases[] = {
    {"three_empty_values_create_file", nullptr,
     {{"Server", "IP", ""}, {"Server", "Port", ""}, {"Server", "Username", ""}},
     "[Server]\nIP=\nPort=\nUsername=\n"},
    {"keys_added_in_order_after_other_sections", "[Other]\na = 1 \n",
     {{"Server", "IP", "h"}, {"Server", "Port", "p"}, {"Server", "Username", "u"}},
     "[Other]\na = 1 \n[Server]\nIP=h\nPort=p\nUsername=u\n"},
    {"new_key_after_last_key_of_its_section", "[Server]\nX=1\n\n; c\n[Next]\nY=2\n",
     {{"Server", "IP", "h"}},
     "[Server]\nX=1\nIP=h\n\n; c\n[Next]\nY=2\n"},
    {"new_key_in_empty_section", "[Server]\n[Next]\n", {{"Server", "IP", "h"}}, "[Server]\nIP=h\n[Next]\n"},
    {"replace_keeps_everything_else", "; top\n[A]\n  odd line\nk = v \n[Server]\n ip = old \nPort=1\n",
     {{"Server", "IP", "new"}},
     "; top\n[A]\n  odd line\nk = v \n[Server]\n ip=new\nPort=1\n"},
    {"crlf_kept", "[Server]\r\nIP=a\r\n", {{"Server", "IP", "b"}, {"Server", "Port", "1"}, {"New", "k", "v"}},
     "[Server]\r\nIP=b\r\nPort=1\r\n[New]\r\nk=v\r\n"},
    {"bom_kept", "\xEF\xBB\xBF[Server]\nIP=a\n", {{"Server", "IP", "b"}}, "\xEF\xBB\xBF[Server]\nIP=b\n"},
    {"no_final_newline_key", "[Server]\nIP=a", {{"Server", "Port", "1"}}, "[Server]\nIP=a\nPort=1\n"},
    {"no_final_newline_section", "[A]\nk=1", {{"Server", "IP", "x"}}, "[A]\nk=1\n[Server]\nIP=x\n"},
    {"final_carriage_return_keeps_its_line", "[A]\nk=1\r", {{"Server", "IP", "x"}}, "[A]\nk=1\r[Server]\nIP=x\n"},
    {"cr_kept", "[Server]\rIP=old\rPort=1\r[B]\rx=2\r",
     {{"Server", "IP", "new"}, {"Server", "Z", "z"}, {"C", "k", "9"}},
     "[Server]\rIP=new\rPort=1\rZ=z\r[B]\rx=2\r[C]\rk=9\r"},
    {"cr_without_final_cr", "[Server]\rIP=old", {{"Server", "Port", "1"}}, "[Server]\rIP=old\rPort=1\r"},
    {"line_ends_of_a_mixed_file_kept", "[Server]\r\nIP=old\rPort=1\n", {{"Server", "IP", "new"}, {"Server", "Z", "z"}},
     "[Server]\r\nIP=new\rPort=1\nZ=z\r\n"},
    {"key_without_equals_replaced", "[Server]\n  IP  \nPort=1\n", {{"Server", "IP", "new"}},
     "[Server]\n  IP=new\nPort=1\n"},
    {"key_without_equals_deleted", "[S]\nIP\nPort=1\n", {{"S", "IP", nullptr}}, "[S]\nPort=1\n"},
    {"new_key_after_key_without_equals", "[S]\nalpha\n; c\n[T]\n", {{"S", "beta", "2"}},
     "[S]\nalpha\nbeta=2\n; c\n[T]\n"},
    {"section_to_last_bracket_replaced", "[C]]\nk=1\n[C]\nk=2\n", {{"C]", "k", "9"}, {"C", "k", "8"}},
     "[C]]\nk=9\n[C]\nk=8\n"},
    {"bracket_in_section_name_written", nullptr, {{"C]", "k", "v"}}, "[C]]\nk=v\n"},
    {"empty_value_keeps_key", "[Server]\nIP = host\n", {{"Server", "IP", ""}}, "[Server]\nIP=\n"},
    {"null_value_deletes_key", "[Server]\nIP=a\nPort=1\n", {{"Server", "IP", nullptr}}, "[Server]\nPort=1\n"},
    {"null_key_deletes_section", "[A]\nk=1\n[Server]\nIP=a\n; mine\n[B]\n", {{"Server", nullptr, nullptr}},
     "[A]\nk=1\n[B]\n"},
    {"first_duplicate_replaced", "[S]\nk=1\nk=2\n[s]\nk=3\n", {{"S", "k", "9"}}, "[S]\nk=9\nk=2\n[s]\nk=3\n"},
    {"names_matched_without_case", "[SERVER]\nIP=a\n", {{"server", "ip", "b"}}, "[SERVER]\nIP=b\n"},
    {"same_value_leaves_bytes", "[Server]\nIP = 'a'\n", {{"Server", "IP", "a"}}, "[Server]\nIP = 'a'\n"},
    {"value_that_reading_would_change_is_quoted", "[Server]\n", {{"Server", "IP", " pad "}, {"Server", "Q", "'q'"}},
     "[Server]\nIP=\" pad \"\nQ=\"'q'\"\n"},
    {"deleting_from_missing_file_creates_nothing", nullptr, {{"Server", "IP", nullptr}, {"Server", nullptr, nullptr}},
     ""},
};

class ProfileWrite : public ProfileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, profile_write_changes_only_its_line) {
    const WriteCase &c = GetParam();
    if (c.before != nullptr) Store(Path("KORVO.INI"), c.before);
    for (const Write &w : c.writes) {
        // Deleting something that is not there also counts as success, as the row with the missing
        // file shows.
        EXPECT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, "KORVO.INI"));
        // Only a write that stored a value can be read back. The check runs after each write,
        // before a later one can cover up a mistake.
        if (w.key != nullptr && w.value != nullptr) {
            EXPECT_EQ(Get(w.section, w.key, 100, "dflt"), w.value);
        }
    }
    // A file that was there stays, even if emptied. One that was not may appear only when the row
    // expects content, so pure deletions must not create it.
    EXPECT_EQ(Exists(Path("KORVO.INI")), c.before != nullptr || !c.after.empty());
    // Load returns an empty string for a missing file, so this comparison also holds for the row
    // that creates nothing.
    EXPECT_EQ(Load(Path("KORVO.INI")), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProfileTest, profile_cut_value_written_back_cut) {
    Store(Path("KORVO.INI"), "[Server]\nPort=123456789012\n");
    // Ten bytes hold nine digits and the NUL. Writing them back shortens the stored value for
    // good: a cut value is an ordinary new value to the writer, which does not recognise it as the
    // beginning of the old one.
    std::string port = Get("Server", "Port", 10);
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "Port", port.c_str(), "KORVO.INI"));
    EXPECT_EQ(Load(Path("KORVO.INI")), "[Server]\nPort=123456789\n");
}

struct RefusedCase {
    const char *name;
    Write write;
    const char *file;
};

// Written as they are, these would come back as something else. "a\nb" would put "b" on a line of
// its own, where it reads as a key, and the key "I=P" with value "a" would read as key "I" with
// value "P=a". A carriage return ends a line too, so it is refused in a section name. A null
// section or file leaves no place to write to.
const RefusedCase kRefusedCases[] = {
    {"line_break_in_value", {"Server", "IP", "a\nb"}, "KORVO.INI"},
    {"equals_in_key", {"Server", "I=P", "a"}, "KORVO.INI"},
    {"line_break_in_section", {"Ser\rver", "IP", "a"}, "KORVO.INI"},
    {"null_section", {nullptr, "IP", "a"}, "KORVO.INI"},
    {"null_file", {"Server", "IP", "a"}, nullptr},
};

class ProfileRefused : public ProfileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ProfileRefused, profile_write_refuses_what_cannot_read_back) {
    const RefusedCase &c = GetParam();
    Store(Path("KORVO.INI"), "[Server]\nIP=old\n");
    // Starting from 0 proves that the refused call itself set the error.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA(c.write.section, c.write.key, c.write.value, c.file));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Refusal must come before the file is changed; the old value is still in place.
    EXPECT_EQ(Load(Path("KORVO.INI")), "[Server]\nIP=old\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Files no writer of ours produces: reading must not crash or hang, and a
// write of one key must leave every other byte where it was.
struct BadFileCase {
    const char *name;
    // A std::string, since these contents may contain NUL bytes.
    std::string file;
    std::string after;  // after writing Server.IP=v
};

std::string AllBytes() {
    std::string s;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int i = 0; i < 256; ++i) s += char(i);
    return s;
}

// Longer than a 16-bit length can express. Like kLongIp, it has to be defined before the table
// that uses it.
const std::string kHugeLine(70000, 'z');

// The row of all byte values contains LF before CR, so LF is used for the added lines, and the
// missing final line end is supplied first. In "1\0002" the escape is the three octal digits 000,
// followed by the character 2; that makes 18 bytes before and 23 after adding "IP=v".
// "[Server]]x=y" names the section "Server]" and "[Server" names none, so in both files the IP
// line does not belong to Server and a new section is appended.
const BadFileCase kBadFiles[] = {
    {"binary_bytes", AllBytes(), AllBytes() + "\n[Server]\nIP=v\n"},
    {"nul_inside_value", std::string("[Server]\nPort=1\0002\n", 18), std::string("[Server]\nPort=1\0002\nIP=v\n", 23)},
    {"line_of_70000_characters", kHugeLine + "\n[Server]\nPort=" + kHugeLine,
     kHugeLine + "\n[Server]\nPort=" + kHugeLine + "\nIP=v\n"},
    {"no_final_newline", "[Server]\nIP=old", "[Server]\nIP=v"},
    {"text_after_bracket", "[Server]]x=y\nIP=old\n", "[Server]]x=y\nIP=old\n[Server]\nIP=v\n"},
    {"unclosed_bracket", "[Server\nIP=old\n", "[Server\nIP=old\n[Server]\nIP=v\n"},
    {"only_separators", "=\n==\n[\n]\n;\n", "=\n==\n[\n]\n;\n[Server]\nIP=v\n"},
    {"lone_carriage_returns", "[Server]\rIP=old\r", "[Server]\rIP=v\r"},
};

class ProfileBadFile : public ProfileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(ProfileBadFile, profile_survives_any_file) {
    const BadFileCase &c = GetParam();
    Store(Path("KORVO.INI"), c.file);
    // The value is ignored, but Get still requires the count to equal the string's length. With a
    // NUL inside the value, the result must therefore end at that NUL.
    Get("Server", "Port", 10);
    // For lists Get skips its count check, as the count covers several names. These calls only
    // have to return without overrunning the 64 bytes.
    Get(nullptr, nullptr, 64);
    Get("Server", nullptr, 64);
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "IP", "v", "KORVO.INI"));
    EXPECT_EQ(Get("Server", "IP"), "v");
    // Reading back the new value is not enough; this comparison shows that NULs, odd lines and
    // long lines elsewhere came through the rewrite unchanged.
    EXPECT_EQ(Load(Path("KORVO.INI")), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
