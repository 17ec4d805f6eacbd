// profile_saver FILE: saves "Server"/"IP" in FILE over and over, with two
// values in turn, until it is killed.  It writes one byte to its standard
// output once the first save is done, so that a test kills it only while
// it is saving.
#include <windows.h>

#include <unistd.h>

#include <string>

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    const std::string values[2] = {std::string(90, 'a'), std::string(90, 'b')};
    for (unsigned long i = 0;; ++i) {
        if (!WritePrivateProfileStringA("Server", "IP", values[i % 2].c_str(), argv[1])) return 1;
        if (i == 0 && write(1, "s", 1) != 1) return 1;
    }
}
