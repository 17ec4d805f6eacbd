/* Identifiers of the main window's menu commands. */
#ifndef APP_IDS_H
#define APP_IDS_H

#define CMD_ABOUT 100
#define CMD_CONNECT 101
#define CMD_SETUP 102
#define CMD_EXIT 103
#define CMD_TABLE 104
#define CMD_README 105

#endif
