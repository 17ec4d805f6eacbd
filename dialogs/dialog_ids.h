/* Identifiers of the connection dialogs' controls. */
#ifndef DIALOG_IDS_H
#define DIALOG_IDS_H

#define CTL_SERVER_NAME 1000
#define CTL_DATABASE_LIST 1003
#define CTL_TABLE_LIST 1004

#endif
