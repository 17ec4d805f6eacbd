/* A program of a library user's own: it links libwkorvo32 and nothing
   else of ours, connects to the server its argument names, and prints the
   databases it lists, or the library's error text. */
#include <stdio.h>

#include "wkorvo32.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s SERVER\n", argv[0]);
        return 2;
    }
    char error[160];
    int connection = ConnectServer(argv[1]);
    if (connection < 0) {
        GetErrorText(error);
        printf("%s\n", error);
        return 1;
    }
    ResultHandle databases = ListDatabases(connection);
    for (Row row; databases != NULL && (row = FetchRow(databases)) != NULL;)
        printf("%s\n", row[0]);
    FreeResult(databases);
    CloseServer(connection);
    return 0;
}
