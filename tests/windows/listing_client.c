/* A library user's program that prints what the library lists for a
   server: its databases, then, with a database named, that database's
   tables, and, with a table named too, the table's fields.  Built from
   this one source against libwkorvo32 on Linux and against WKORVO32.DLL
   (by its export numbers) on Windows, so that both can be compared line
   by line.  A failure prints "error: " and the library's text. */
#include <stdio.h>

#include "wkorvo32.h"

static int Failed(const char *what) {
    char error[KORVO_ERROR_TEXT_SIZE];
    GetErrorText(error);
    printf("error: %s: %s\n", what, error);
    return 1;
}

int main(int argc, char **argv) {
    if (argc < 2 || argc > 4) {
        fprintf(stderr, "usage: %s SERVER [DATABASE [TABLE]]\n", argv[0]);
        return 2;
    }
    int connection = ConnectServer(argv[1]);
    if (connection < 0) return Failed("connect");
    ResultHandle databases = ListDatabases(connection);
    if (databases == NULL) return Failed("databases");
    for (Row row; (row = FetchRow(databases)) != NULL;) printf("database %s\n", row[0]);
    FreeResult(databases);
    if (argc > 2) {
        if (SelectDatabase(connection, argv[2]) < 0) return Failed("select");
        ResultHandle tables = ListTables(connection);
        if (tables == NULL) return Failed("tables");
        for (Row row; (row = FetchRow(tables)) != NULL;) printf("table %s\n", row[0]);
        FreeResult(tables);
    }
    if (argc > 3) {
        ResultHandle fields = ListFields(connection, argv[3]);
        if (fields == NULL) return Failed("fields");
        for (FieldInfo *field; (field = FetchField(fields)) != NULL;)
            printf("field %s type %d length %d flags %u\n", field->name, (int)field->type, (int)field->length,
                   (unsigned)field->flags);
        FreeResult(fields);
    }
    CloseServer(connection);
    fflush(stdout);
    return 0;
}
