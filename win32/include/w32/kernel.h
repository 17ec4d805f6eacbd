/* KERNEL32: modules, start-up, time, profile files, processes and errors. */
#ifndef W32_KERNEL_H
#define W32_KERNEL_H

#include "types.h"

/* Two names for 0, so a test against either gives the same answer. The codes are long constants,
   while GetLastError returns a DWORD. */
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
/* Separate from ERROR_NOT_ENOUGH_MEMORY (8), so a caller that handles memory shortage has to test
   for both values. */
#define ERROR_OUTOFMEMORY 14L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_FILE_TOO_LARGE 223L
#define ERROR_MORE_DATA 234L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
/* The list is not in numeric order from here on (1407, 1405, 1406, 1419, 1413), so search by value
   before adding a code. */
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_INVALID_DWP_HANDLE 1405L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_NO_TIMER_RESOURCES 1419L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_TIMEOUT 1460L

#define STARTF_USESHOWWINDOW 0x00000001

/* By Win32 convention cb holds the size of the record, and wShowWindow counts only when dwFlags
   has STARTF_USESHOWWINDOW set. */
typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

W32_BEGIN_DECLS

/* Entry point a Win32 program supplies; the layer's start-up calls it. */
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
void WINAPI GetStartupInfoA(LPSTARTUPINFOA info);
LPSTR WINAPI GetCommandLineA(void);
/* Read this straight after the call that failed, since a later API call may overwrite the value. */
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD error);
__attribute__((noreturn)) void WINAPI ExitProcess(UINT exitCode);

void WINAPI Sleep(DWORD milliseconds);
/* A 32-bit millisecond count wraps after about 49.7 days. Unsigned subtraction still gives the
   elapsed time: 0x00000010 - 0xFFFFFFF0 is 0x20, or 32 ms. Comparing two readings with < breaks at
   the wrap. */
DWORD WINAPI GetTickCount(void);
ULONGLONG WINAPI GetTickCount64(void);
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *frequency);

/* The resource calls chain: the HRSRC found here goes to LoadResource and SizeofResource, and the
   HGLOBAL from LoadResource goes to LockResource, which yields the bytes. */
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
BOOL WINAPI FreeResource(HGLOBAL data);

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                      LPCSTR fileName);
/* In Win32 a NULL value deletes the key, and a NULL key deletes the whole section. */
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
/* The default is signed but the result is not: a default of -1 comes back as 0xFFFFFFFF, so cast
   to INT before testing for a negative. */
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);

/* Results of WinExec: above 31 on success. */
UINT WINAPI WinExec(LPCSTR commandLine, UINT showCommand);

int WINAPI lstrlenA(LPCSTR text);
LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src);
/* The size counts the terminator: copying "abcdef" with size 4 leaves "abc" and a NUL. */
LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int size);
LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src);
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);

/* Win32 callers convert in two passes: a wideCount of 0 returns the length needed, then a second
   call fills the buffer. A count of -1 means NUL-terminated text, and the result then includes the
   terminator. */
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR wide, int wideCount);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR text, int count,
                               LPCSTR defaultChar, LPBOOL usedDefault);
UINT WINAPI GetACP(void);
#define CP_ACP 0
#define CP_UTF8 65001

W32_END_DECLS

#endif
