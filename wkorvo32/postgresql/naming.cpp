#include <array>

#include "postgresql/naming.h"
#include "postgresql/queries.h"

namespace korvo::postgresql {

namespace {

// An identifier as quote_ident writes it: as it is when it is lower-case
// letters, digits and underscores, starts with no digit and is no key word
// that needs quotes; else in double quotes, with "" for a quote.
// (The characters are looked up in a table: hundreds of thousands of names
// go through here, and tests of ranges cost three times as much.)
constexpr std::array<bool, 256> kPlainCharacters = [] {
    std::array<bool, 256> plain{};
    for (int c = 'a'; c <= 'z'; ++c) plain[c] = true;
    for (int c = '0'; c <= '9'; ++c) plain[c] = true;
    plain['_'] = true;
    return plain;
}();

// The parts of a name written as PostgreSQL reads one: identifiers
// separated by dots, each either in double quotes (with "" for a quote)
// or bare and folded to lower case.  False when the text is not one.
bool SplitName(const std::string &text, std::vector<std::string> &parts) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c & 0x80) != 0;
    };
    parts.clear();
    size_t i = 0;
    for (;;) {
        while (i < text.size() && space(text[i])) ++i;
        std::string part;
        if (i < text.size() && text[i] == '"') {
            for (++i;; ++i) {
                if (i == text.size()) return false;
                if (text[i] == '"' && (i + 1 == text.size() || text[i + 1] != '"')) break;
                if (text[i] == '"') ++i;
                part += text[i];
            }
            ++i;
            if (part.empty()) return false;
        } else {
            if (i == text.size() || !letter(text[i])) return false;
            for (; i < text.size() && (letter(text[i]) || (text[i] >= '0' && text[i] <= '9') || text[i] == '$'); ++i)
                part += text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        }
        parts.push_back(part);
        while (i < text.size() && space(text[i])) ++i;
        if (i == text.size()) return true;
        if (text[i] != '.') return false;
        ++i;
    }
}

bool Found(PGconn *conn, const char *sql, const std::vector<std::string> &values, std::string &oid) {
    QueryResult found = Run(conn, sql, values);
    if (PQntuples(found.get()) == 0) return false;
    oid = Text(found.get(), 0, 0);
    return true;
}
}  // namespace

void AppendQuoted(std::string &out, const char *identifier, int length, const KeywordSet &quotedKeywords) {
    bool plain = length > 0 && !(identifier[0] >= '0' && identifier[0] <= '9');
    for (int i = 0; i < length; ++i) plain &= kPlainCharacters[static_cast<unsigned char>(identifier[i])];
    if (plain && !quotedKeywords.Contains(identifier, size_t(length))) {
        out.append(identifier, length);
        return;
    }
    out += '"';
    for (int i = 0; i < length; ++i) {
        if (identifier[i] == '"') out += '"';
        out += identifier[i];
    }
    out += '"';
}
bool BareName(const std::string &name) { return name.find('.') == std::string::npos && name.rfind('"', 0) != 0; }

std::string PathShadowsQuery() { return WithPlaceholder(kPathShadows, kPathShadowsPath, kSearchPath); }

std::string TablesListing() { return WithPlaceholder(kListTables, kListTablesCommon, kCommonSchema); }

// The relation a name means; returns its oid.  Every name the listing
// shows means its own relation: bare, the first of that name on the
// user's search path; else schema and relation, each quoted where it needs
// it, read as PostgreSQL reads them.  Typed names get more: a bare one is
// first taken as it stands (Orders finds "Orders"), and any text that
// names nothing else, last, too (dotted.name finds public."dotted.name"
// when there is no schema dotted).
std::string Resolve(const Session &session, const std::string &name) {
    PGconn *conn = session.conn;
    std::string oid;
    bool bare = BareName(name);
    if (bare && Found(conn, kRelationOnPath, {name, session.searchPath}, oid)) return oid;
    std::vector<std::string> parts;
    if (SplitName(name, parts)) {
        // database.schema.relation, in this database
        if (parts.size() == 3 && parts[0] == PQdb(conn)) parts.erase(parts.begin());
        bool tried = bare && parts.size() == 1 && parts[0] == name;
        if (parts.size() == 1 && !tried && Found(conn, kRelationOnPath, {parts[0], session.searchPath}, oid))
            return oid;
        if (parts.size() == 2 && Found(conn, kRelationInSchema, {parts[0], parts[1]}, oid)) return oid;
    }
    if (!bare && Found(conn, kRelationOnPath, {name, session.searchPath}, oid)) return oid;
    Fail("relation \"" + name + "\" does not exist");
}

}  // namespace korvo::postgresql
