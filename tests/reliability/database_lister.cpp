// database_lister DIR NAME: lists the databases of the SQLite server
// directory DIR through the library, one a line, then makes NAME current
// and prints "selected" or the library's error text.
#include <cstdio>

#include "wkorvo32.h"

int main(int argc, char **argv) {
    if (argc != 3) return 2;
    char error[KORVO_ERROR_TEXT_SIZE];
    int handle = ConnectServer(argv[1]);
    if (handle < 0) {
        GetErrorText(error);
        std::printf("%s\n", error);
        return 1;
    }
    if (ResultHandle names = ListDatabases(handle)) {
        while (Row row = FetchRow(names)) std::printf("%s\n", row[0]);
        FreeResult(names);
    }
    if (SelectDatabase(handle, argv[2]) == 0) {
        std::printf("selected\n");
    } else {
        GetErrorText(error);
        std::printf("%s\n", error);
    }
    CloseServer(handle);
    return 0;
}
