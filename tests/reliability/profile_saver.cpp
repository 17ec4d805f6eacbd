// profile_saver FILE: saves "Server"/"IP" in FILE over and over, with two
// values in turn, until it is killed.
#include <windows.h>

#include <string>

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    const std::string values[2] = {std::string(90, 'a'), std::string(90, 'b')};
    for (unsigned long i = 0;; ++i)
        if (!WritePrivateProfileStringA("Server", "IP", values[i % 2].c_str(), argv[1])) return 1;
}
