/*
 * connection_state.h - the state the main window and the dialogs share:
 * the one connection with the names last chosen, and the instance handle
 * every dialog is created with.
 */
#ifndef CONNECTION_STATE_H
#define CONNECTION_STATE_H

#include <windows.h>
#include <stdint.h>

#define NAME_BUFFER_SIZE 100

typedef struct tagCONNECTIONSTATE {
    int32_t connected;                    /* 1 while a connection is open */
    int32_t connection;                   /* the latest ConnectServer result */
    char databaseName[NAME_BUFFER_SIZE];  /* last taken from the database dialog */
    char tableName[NAME_BUFFER_SIZE];     /* chosen in the latest table dialog; empty: none */
} CONNECTIONSTATE;

extern CONNECTIONSTATE ConnectionState;
extern HINSTANCE appInstance;

/* Shows the client library's last error text, owned by `owner`. */
void ReportLibraryError(HWND owner);
/* After a listing has ended: shows the library's error text, owned by
   `owner`, if the listing failed on the way. */
void ReportListingFailure(HWND owner);

#endif
