/*
 * schema_sheet.cpp - laying out and drawing the schema sheet.
 *
 * Columns start 10 pixels apart, with widths of 40, 12, 10, 10 and 10
 * average characters; the header line lies at y = 10 and the field lines
 * follow 10 pixels below it, one line height each.  Nothing is stored:
 * each line is drawn as its field arrives, with one work buffer.
 */
#include <windows.h>
#include <string.h>

#include "connection_state.h"
#include "schema_sheet.h"

static const int columnWidths[SHEET_COLUMNS] = {40, 12, 10, 10, 10};
static const char *const headerTexts[SHEET_COLUMNS] = {"Field", "Type", "Length", "Not Null", "Key"};

#define COLUMN_GAP 10
#define HEADER_TOP 10
#define LINES_GAP 10

void SheetMetricsFromFont(const TEXTMETRICA *metrics, SHEETMETRICS *sheet)
{
    sheet->lineHeight = metrics->tmHeight + metrics->tmExternalLeading;
    sheet->charUnit = metrics->tmAveCharWidth;
}

static void ColumnSpan(const SHEETMETRICS *sheet, int column, LONG *left, LONG *right)
{
    int x = 0;
    int i;

    for (i = 0; i < column; i++)
        x += columnWidths[i] * sheet->charUnit + COLUMN_GAP;
    *left = x;
    *right = x + columnWidths[column] * sheet->charUnit;
}

int SheetLineTop(const SHEETMETRICS *sheet, int line)
{
    return HEADER_TOP + LINES_GAP + (line + 1) * sheet->lineHeight;
}

void FormHeaderCell(const SHEETMETRICS *sheet, int column, SheetCell *cell)
{
    ColumnSpan(sheet, column, &cell->rect.left, &cell->rect.right);
    cell->rect.top = HEADER_TOP;
    cell->rect.bottom = HEADER_TOP + sheet->lineHeight;
    cell->text = headerTexts[column];
    cell->count = (int)strlen(headerTexts[column]);
}

const char *TypeCodeText(int32_t type)
{
    switch (type) {
    case 1: return "integer";
    case 2: return "char";
    case 3: return "real";
    case 4: return "ident";
    case 5: return "null";
    default: return "unknown";
    }
}

/* `value` in decimal, as "%d" writes it, into `work`. */
static const char *DecimalText(int value, char *work)
{
    char digits[16];
    int count = 0;
    int at = 0;
    unsigned int magnitude = value < 0 ? 0u - (unsigned int)value : (unsigned int)value;

    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        work[at++] = '-';
    while (count > 0)
        work[at++] = digits[--count];
    work[at] = '\0';
    return work;
}

void FormFieldCell(const SHEETMETRICS *sheet, int line, int column, const FieldInfo *field, char *work,
                   SheetCell *cell)
{
    ColumnSpan(sheet, column, &cell->rect.left, &cell->rect.right);
    cell->rect.top = SheetLineTop(sheet, line);
    cell->rect.bottom = cell->rect.top + sheet->lineHeight;

    switch (column) {
    case COLUMN_FIELD:
        cell->text = field->name != NULL ? field->name : "";
        break;
    case COLUMN_TYPE:
        cell->text = TypeCodeText(field->type);
        break;
    case COLUMN_LENGTH:
        cell->text = DecimalText((int)field->length, work);
        break;
    case COLUMN_NOT_NULL:
        cell->text = (field->flags & FLAG_NOT_NULL) ? "Y" : "N";
        break;
    default:
        cell->text = (field->flags & FLAG_KEY) ? "Y" : "N";
        break;
    }
    cell->count = (int)strlen(cell->text);
}

/* Names are drawn as they are: an "&" in a field's name is no prefix. */
static UINT CellFormat(int column)
{
    return column == COLUMN_FIELD ? DT_NOPREFIX : 0;
}

/* Draws one cell's text.  Names are UTF-8; Windows' GDI draws 8-bit text
   in the system's code page whatever the process's is, so there the text
   goes through the wide-character call.  A cell holds at most a name's
   99 bytes, so never more wide characters than that. */
static void DrawCell(HDC dc, SheetCell *cell, UINT format)
{
#ifdef _WIN32
    WCHAR wide[SHEET_WORK_BUFFER_SIZE * 2];
    int count = MultiByteToWideChar(CP_UTF8, 0, cell->text, cell->count, wide, SHEET_WORK_BUFFER_SIZE * 2);
    DrawTextW(dc, wide, count, &cell->rect, format);
#else
    DrawTextA(dc, cell->text, cell->count, &cell->rect, format);
#endif
}

void DrawSchemaSheet(HWND mainWindow)
{
    ResultHandle result;
    HDC dc;
    RECT client;
    TEXTMETRICA metrics;
    SHEETMETRICS sheet;
    SheetCell cell;
    FieldInfo *field;
    char work[SHEET_WORK_BUFFER_SIZE];
    int column;
    int line;

    result = ListFields(ConnectionState.connection, ConnectionState.tableName);
    if (result == NULL) {
        ReportLibraryError(mainWindow);
        return;
    }

    dc = GetDC(mainWindow);
    GetClientRect(mainWindow, &client);
    Rectangle(dc, client.left, client.top, client.right, client.bottom);

    GetTextMetricsA(dc, &metrics);
    SheetMetricsFromFont(&metrics, &sheet);

    for (column = 0; column < SHEET_COLUMNS; column++) {
        FormHeaderCell(&sheet, column, &cell);
        DrawCell(dc, &cell, 0);
    }

    line = 0;
    while ((field = FetchField(result)) != NULL) {
        for (column = 0; column < SHEET_COLUMNS; column++) {
            FormFieldCell(&sheet, line, column, field, work, &cell);
            DrawCell(dc, &cell, CellFormat(column));
        }
        line++;
    }

    FreeResult(result);
    ReleaseDC(mainWindow, dc);
    /* The lines drawn stay; a listing cut short says so. */
    ReportListingFailure(mainWindow);
}
