/*
 * windows.h - the Win32 subset that wkorvors and its layer provide on hosts
 * other than Windows.  Declarations follow the documented Win32 API: the
 * same names, values and "A" signatures, so that a program written for
 * Windows compiles against this header unchanged.  Sizes follow the host
 * (pointers and *_PTR types are 64-bit on LP64); semantics follow Windows.
 *
 * Sections:
 *   w32/types.h     basic integer, handle and record types, macros
 *   w32/user.h      windows, messages, menus, dialogs, input
 *   w32/controls.h  the standard controls' styles, messages, notifications
 *   w32/gdi.h       device contexts, stock objects, drawing, text
 *   w32/kernel.h    module, time, profile files, processes, errors
 */
#ifndef W32_WINDOWS_H
#define W32_WINDOWS_H

#include "w32/types.h"
#include "w32/user.h"
#include "w32/controls.h"
#include "w32/gdi.h"
#include "w32/kernel.h"

#endif
