/* Identifiers of the test dialogs' controls. */
#define ID_LABEL 100
#define ID_FIELD 101
#define ID_NARROW 102
#define ID_LIST 103
#define ID_OPEN 104
