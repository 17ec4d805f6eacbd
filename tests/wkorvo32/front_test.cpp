// The library's front, without any engine behind it: server names it
// refuses, handles it does not know, and null arguments.
#include <gtest/gtest.h>

#include "library_calls.h"
#include "program_names.h"
#include "wkorvo32.h"

namespace korvo_test {
namespace {

TEST(wkorvo32_front, server_names_of_no_accepted_form_fail_with_the_forms) {
    // Among them are blank names, a scheme of no engine, ports that are no number or lie outside 1
    // to 65535, brackets left open or empty, a sqlite name without a path, and names with a space
    // or a semicolon.
    const char *names[] = {"", "   ", "ftp://host", "host:port", "host:70000", "host:0", "[::1", "[]:5432",
                           "mariadb://", "mariadb://host/db", "mysql://h:x", "sqlite:", "a b", "host;drop"};
    for (const char *name : names) {
        EXPECT_EQ(ConnectServer(name), -1) << name;
        EXPECT_EQ(ErrorText(), kAcceptedForms) << name;
    }
}

TEST(wkorvo32_front, unknown_handles_and_null_arguments_fail_cleanly) {
    // -1 is what a failed connect returns; the others could pass for handles, but no connection is
    // open under them here.
    for (int handle : {-1, 0, 7, 1 << 30}) {
        EXPECT_EQ(CloseServer(handle), -1);
        EXPECT_EQ(ErrorText(), "no open connection with handle " + std::to_string(handle));
        EXPECT_EQ(SelectDatabase(handle, "x"), -1);
        EXPECT_EQ(ListDatabases(handle), nullptr);
        EXPECT_EQ(ListTables(handle), nullptr);
        EXPECT_EQ(ListFields(handle, "x"), nullptr);
        EXPECT_EQ(ErrorText(), "no open connection with handle " + std::to_string(handle));
    }
    EXPECT_EQ(ConnectServer(nullptr), -1);
    EXPECT_EQ(ErrorText(), "no server name given");
    EXPECT_EQ(FetchRow(nullptr), nullptr);
    EXPECT_EQ(FetchField(nullptr), nullptr);
    // Freeing null counts as success, unlike the other calls here, so a caller may free a result
    // without testing it.
    EXPECT_EQ(FreeResult(nullptr), 0);
    EXPECT_EQ(GetErrorText(nullptr), -1);
}

}  // namespace
}  // namespace korvo_test
