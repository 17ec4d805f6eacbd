/*
 * schema_sheet.h - the five-column sheet of a table's fields.
 *
 * The layout is a pure computation on the font's metrics and on the
 * fields in the order they arrive: FormHeaderCell and FormFieldCell give
 * each cell's text, count and rectangle.  DrawSchemaSheet lists the
 * fields and draws each line as its field arrives.
 */
#ifndef SCHEMA_SHEET_H
#define SCHEMA_SHEET_H

#include <windows.h>

#include "wkorvo32.h"

#define SHEET_COLUMNS 5
#define SHEET_WORK_BUFFER_SIZE 100

enum { COLUMN_FIELD, COLUMN_TYPE, COLUMN_LENGTH, COLUMN_NOT_NULL, COLUMN_KEY };

typedef struct tagSHEETMETRICS {
    int lineHeight;  /* tmHeight + tmExternalLeading */
    int charUnit;    /* tmAveCharWidth */
} SHEETMETRICS;

typedef struct tagSHEETCELL {
    const char *text;
    int count;
    RECT rect;
} SheetCell;

void SheetMetricsFromFont(const TEXTMETRICA *metrics, SHEETMETRICS *sheet);

/* The top of field line `line` (0 for the first field delivered). */
int SheetLineTop(const SHEETMETRICS *sheet, int line);

void FormHeaderCell(const SHEETMETRICS *sheet, int column, SheetCell *cell);

/* Forms one cell of a field line; texts that are computed go into `work`
   (SHEET_WORK_BUFFER_SIZE characters), which the next call reuses. */
void FormFieldCell(const SHEETMETRICS *sheet, int line, int column, const FieldInfo *field, char *work,
                   SheetCell *cell);

/* The text of a type code: "integer", "char", "real", "ident", "null" or
   "unknown". */
const char *TypeCodeText(int32_t type);

/* Lists the fields of ConnectionState.tableName and draws the sheet on
   the main window's client area, or reports the library's error. */
void DrawSchemaSheet(HWND mainWindow);

#endif
