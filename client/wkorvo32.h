/*
 * wkorvo32.h - the database client library's interface.
 *
 * The library connects to a database server, lists its databases, the
 * tables of the current database and the fields of a table, and keeps the
 * text of the last failure.  The program reaches the server through these
 * ten operations only.  On Windows the library is WKORVO32.DLL and exports
 * them by number alone; the numbers stand beside each operation.
 *
 * Handles: a connection is a small integer, 0 or more when open, negative
 * when the attempt failed.  A ResultHandle is opaque; a null one means the
 * listing failed, and GetErrorText then tells why.
 *
 * Text: NUL-terminated 8-bit strings in the program's ANSI code page.
 * Names passed in are lent for the call only.  A Row or FieldInfo that the
 * library returns stays valid until the next call on its result set.
 */
#ifndef WKORVO32_H
#define WKORVO32_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(WKORVO32_BUILD) && defined(_WIN32)
#define WKORVO_API __declspec(dllexport)
#elif defined(WKORVO32_BUILD)
#define WKORVO_API __attribute__((visibility("default")))
#else
#define WKORVO_API
#endif

/* A result set: a listing of names (rows) or of field descriptors. */
typedef struct KorvoResult *ResultHandle;

/* A row of names: element 0 is the name; the program reads nothing else. */
typedef char **Row;

/* Bits of FieldInfo.flags. */
#define FLAG_NOT_NULL 1
#define FLAG_KEY 2

/* Type codes of FieldInfo.type; any other code is shown as "unknown". */
#define KORVO_TYPE_INTEGER 1
#define KORVO_TYPE_CHAR 2
#define KORVO_TYPE_REAL 3
#define KORVO_TYPE_IDENT 4
#define KORVO_TYPE_NULL 5

/* One field of a table, owned by the library. */
typedef struct FieldInfo {
    char *name;      /* offset 0: the field's name */
    char *table;     /* offset 4: the table's name (not read by the program) */
    int32_t type;    /* offset 8: a KORVO_TYPE_* code */
    int32_t length;  /* offset 12: length, signed */
    uint32_t flags;  /* offset 16: FLAG_NOT_NULL, FLAG_KEY */
} FieldInfo;

#if defined(__cplusplus) && (UINTPTR_MAX == 0xffffffffu)
static_assert(offsetof(FieldInfo, name) == 0, "FieldInfo layout");
static_assert(offsetof(FieldInfo, table) == 4, "FieldInfo layout");
static_assert(offsetof(FieldInfo, type) == 8, "FieldInfo layout");
static_assert(offsetof(FieldInfo, length) == 12, "FieldInfo layout");
static_assert(offsetof(FieldInfo, flags) == 16, "FieldInfo layout");
#endif

/* Export 11: opens a connection to the named server; <0 on failure. */
WKORVO_API int ConnectServer(const char *server);
/* Export 12: closes a connection; unknown handles fail with <0. */
WKORVO_API int CloseServer(int connection);
/* Export 10: makes a database current for later listings; <0 on failure. */
WKORVO_API int SelectDatabase(int connection, const char *database);
/* Export 1: the server's databases, one name per row; NULL on failure. */
WKORVO_API ResultHandle ListDatabases(int connection);
/* Export 2: the current database's tables, one name per row; NULL on failure. */
WKORVO_API ResultHandle ListTables(int connection);
/* Export 3: the fields of a table, one FieldInfo each; NULL on failure. */
WKORVO_API ResultHandle ListFields(int connection, const char *table);
/* Export 7: the next row; NULL after the last one or after a failure. */
WKORVO_API Row FetchRow(ResultHandle result);
/* Export 8: the next field; NULL after the last one or after a failure. */
WKORVO_API FieldInfo *FetchField(ResultHandle result);
/* Export 13: releases a result set; NULL is harmless. */
WKORVO_API int FreeResult(ResultHandle result);
/* Export 21: copies the last failure's text, at most 160 bytes with its NUL. */
WKORVO_API int GetErrorText(char *buffer);

/* Size of the buffer GetErrorText fills, terminator included. */
#define KORVO_ERROR_TEXT_SIZE 160

#ifdef __cplusplus
}
#endif

#endif
