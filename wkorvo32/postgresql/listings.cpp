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
    explicit TableNames(const SessionPtr &session)
        : session_(session), shadows_(*session),
          rows_(session, TablesListing(shadows_.CommonOid()), "WITH (NULL '')") {}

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
    SessionPtr session_;
    PathShadows shadows_;
    RowStream rows_;
};

class Fields : public FieldStream {
public:
    Fields(SessionPtr session, const std::string &relation) : cursor_(std::move(session), kListFields, {relation}) {}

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
    if (session->quotedKeywords.empty()) {
        session->Settle();
        QueryResult words = Run(session->conn, kQuotedKeywords);
        for (int i = 0; i < PQntuples(words.get()); ++i) session->quotedKeywords.Add(Text(words.get(), i, 0));
    }
    return std::make_unique<TableNames>(session);
}

std::unique_ptr<FieldStream> ListFieldsOf(const SessionPtr &session, const std::string &table) {
    session->Settle();
    return std::make_unique<Fields>(session, Resolve(*session, table));
}

}  // namespace korvo::postgresql
