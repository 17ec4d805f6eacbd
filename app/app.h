/* The application shell: main window procedure and command dispatch. */
#ifndef APP_H
#define APP_H

#include <windows.h>

BOOL RegisterMainClass(HINSTANCE instance);
BOOL CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DispatchCommand(HWND window, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
/* Prints the text that --help or --version asks for; FALSE when neither is asked. */
BOOL AnswerInformationRequest(const char *commandLine);

#endif
