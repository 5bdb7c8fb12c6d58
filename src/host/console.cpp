/*
 * Forwards a printf-style message and its variadic arguments to R's Rvprintf.
 */
#include "host/console.h"

#include <cstdarg>

#include <R_ext/Print.h>

void console_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Rvprintf(format, args);
    va_end(args);
}
