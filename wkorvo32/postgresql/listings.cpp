#include <cstdlib>

#include "postgresql/engine.h"
#include "postgresql/naming.h"
#include "postgresql/queries.h"
#include "postgresql/transport.h"
#include "wkorvo32.h"

namespace korvo::postgresql {

namespace {

class Names : public NameStream {
public:
    Names(SessionPtr session, const char *sql) : rows_(std::move(session), sql) {}

    bool Next(std::string &name) override {
        if (!rows_.Next()) return false;
        name = rows_.Column(0);
        return true;
    }

private:
    RowStream rows_;
};
// Table names as PostgreSQL writes them, with the schema where the
// search path does not find them by name alone.
class TableNames : public NameStream {
public:
    // One message: the set-up if the session still needs it, the key words
    // if it has none yet, kPathShadows, and the listing itself.
    explicit TableNames(const SessionPtr &session)
        : session_(session),
          rows_(session, TablesListing(), "WITH (NULL '')",
                (session->quotedKeywords.empty() ? std::string(kQuotedKeywords) + "; " : std::string()) +
                    PathShadowsQuery() + "; ",
                &leading_),
          shadows_(TakeLeading()) {}

    bool Next(std::string &name) override {
        for (;;) {
            if (!rows_.Next()) return false;
            const PathShadows::Schema *schema = shadows_.SchemaOf(rows_.Column(1));
            if (schema == nullptr) continue;
            const std::string_view relation = rows_.Column(0);
            const int relationLength = int(relation.size());
            name.clear();
            if (shadows_.NeedsSchema(relation.data(), relationLength, *schema)) {
                AppendQuoted(name, schema->name.data(), int(schema->name.size()), session_->quotedKeywords);
                name += '.';
            }
            AppendQuoted(name, relation.data(), relationLength, session_->quotedKeywords);
            return true;
        }
    }

private:
    // The key words, when they were asked for, then kPathShadows' rows.
    const PGresult *TakeLeading() {
        if (leading_.size() == 2) {
            const PGresult *words = leading_[0].get();
            for (int i = 0; i < PQntuples(words); ++i) session_->quotedKeywords.Add(Text(words, i, 0));
        }
        if (leading_.empty()) Fail("the server did not answer the table listing");
        return leading_.back().get();
    }

    SessionPtr session_;
    std::vector<QueryResult> leading_;
    RowStream rows_;
    PathShadows shadows_;
};

class Fields : public FieldStream {
public:
    Fields(SessionPtr session, const std::string &sql, const std::vector<std::string> &values)
        : cursor_(std::move(session), sql, values) {}

    // True when the listing came without a field.
    bool Empty() const { return cursor_.Empty(); }

    bool Next(FieldRecord &field) override {
        int row = 0;
        const PGresult *batch = cursor_.NextRow(row);
        if (batch == nullptr) return false;
        field.name = Text(batch, row, 0);
        ColumnType column;
        column.typeName = Text(batch, row, 1);
        column.typeModifier = std::atoi(PQgetvalue(batch, row, 2));
        column.storageLength = std::atoi(PQgetvalue(batch, row, 3));
        column.generated = Flag(batch, row, 5);
        DescribeType(column, field);
        field.flags = (Flag(batch, row, 4) ? FLAG_NOT_NULL : 0u) | (Flag(batch, row, 6) ? FLAG_KEY : 0u);
        return true;
    }

private:
    Cursor cursor_;
};
}  // namespace

std::unique_ptr<NameStream> ListNames(const SessionPtr &session, const char *sql) {
    return std::make_unique<Names>(session, sql);
}

std::unique_ptr<NameStream> ListTablesOf(const SessionPtr &session) {
    return std::make_unique<TableNames>(session);
}

std::unique_ptr<FieldStream> ListFieldsOf(const SessionPtr &session, const std::string &table) {
    EnsureSetUp(*session);
    // A bare name is first looked up on the search path in the listing's
    // own statement; a listing without a field (a table of no columns, or
    // none of that name) takes the name's whole resolution apart.
    if (BareName(table)) {
        const std::string onPath = std::string("(") + kRelationOnPath + ")";
        auto fields = std::make_unique<Fields>(session, WithPlaceholder(kListFields, kListFieldsRelation, onPath),
                                               std::vector<std::string>{table, session->searchPath});
        if (!fields->Empty()) return fields;
    }
    std::string relation = Resolve(*session, table);
    return std::make_unique<Fields>(session, kListFields, std::vector<std::string>{relation});
}

}  // namespace korvo::postgresql
