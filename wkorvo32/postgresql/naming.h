// How the PostgreSQL engine names relations: quoted as quote_ident
// quotes, with the schema where the user's search path does not find them
// by name alone, and read back from a name the user typed.
#pragma once

#include <bitset>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "postgresql/engine.h"
#include "postgresql/queries.h"
#include "postgresql/transport.h"

namespace korvo::postgresql {

void AppendQuoted(std::string &out, const char *identifier, int length, const KeywordSet &quotedKeywords);

// Which listed names need their schema on the user's search path, from
// kPathShadows: the path's schemas by position, the listed schemas by
// oid, and the names that a schema of the path has, with the first
// position that has them.
class PathShadows {
public:
    struct Schema {
        std::string name;
        long position = -1;  // on the search path; -1 when not on it
    };

    // rows: kPathShadows' (PathShadowsQuery).
    explicit PathShadows(const PGresult *rows) {
        std::unordered_map<std::string, long> positions;
        std::vector<std::pair<long long, std::string>> listed;
        for (int i = 0; i < PQntuples(rows); ++i) {
            const char kind = PQgetvalue(rows, i, 0)[0];
            const long long number = std::atoll(PQgetvalue(rows, i, 2));
            if (kind == 'n') {
                listed.emplace_back(number, Text(rows, i, 1));
                continue;
            }
            auto [at, added] = (kind == 's' ? positions : names_).emplace(Text(rows, i, 1), long(number));
            if (!added) at->second = std::min(at->second, long(number));
            if (kind == 'r') Mark(at->first);
        }
        for (auto &[oid, name] : listed) {
            auto path = positions.find(name);
            Schema &schema = schemas_[oid];
            schema.position = path == positions.end() ? -1 : path->second;
            schema.name = std::move(name);
            if (schema.position >= 0 && (common_ == nullptr || schema.position < common_->position)) {
                common_ = &schema;
            }
        }
    }

    // The schema of a listed row, from its oid column; null for one made
    // after kPathShadows ran (the listing is then of the catalog as it was).
    const Schema *SchemaOf(std::string_view oid) {
        if (oid.empty()) return common_;
        if (last_ != nullptr && oid == lastOid_) return last_;
        // An oid is a number from 0 to 2^32 - 1; anything else is a reply
        // that cannot be read, not a schema made since.
        uint32_t number = 0;
        auto [end, error] = std::from_chars(oid.data(), oid.data() + oid.size(), number);
        if (error != std::errc() || end != oid.data() + oid.size())
            Fail("the server listed a table with a schema oid that is not one: \"" +
                 std::string(oid.substr(0, 40)) + "\"");
        auto found = schemas_.find(number);
        lastOid_.assign(oid);
        last_ = found == schemas_.end() ? nullptr : &found->second;
        return last_;
    }

    // False when the name alone finds the relation.  (A name of a length
    // and first byte that no shadowing name has is not looked up.)
    bool NeedsSchema(const char *name, int nameLength, const Schema &schema) {
        if (schema.position < 0) return true;
        if (names_.empty() || !Marked(name, size_t(nameLength))) return false;
        auto earlier = names_.find(key_.assign(name, size_t(nameLength)));
        return earlier != names_.end() && earlier->second < schema.position;
    }

private:
    static constexpr size_t kLengths = 64;
    void Mark(const std::string &name) {
        if (name.size() < kLengths) starts_[name.size()].set(static_cast<unsigned char>(name[0]));
        else longNames_ = true;
    }
    bool Marked(const char *name, size_t length) const {
        if (length >= kLengths) return longNames_;
        return length > 0 && starts_[length].test(static_cast<unsigned char>(name[0]));
    }

    std::unordered_map<long long, Schema> schemas_;  // the listed ones, by oid
    std::unordered_map<std::string, long> names_;
    std::bitset<256> starts_[kLengths];  // of names_, by length
    bool longNames_ = false;
    std::string key_;
    const Schema *common_ = nullptr;  // the first of the path that is listed
    std::string lastOid_;  // rows mostly come in runs of one schema
    const Schema *last_ = nullptr;
};

// kPathShadows for the path the set-up kept, to go in one message with it.
std::string PathShadowsQuery();

// kListTables, leaving out the rows' schema for the first one of the path
// that it lists.
std::string TablesListing();

// True for a name without a dot that does not start with a quote: the
// name of a relation on the search path, if any.
bool BareName(const std::string &name);

// The relation a name means; returns its oid.
std::string Resolve(const Session &session, const std::string &name);

}  // namespace korvo::postgresql
