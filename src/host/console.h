#ifndef TARNWICK_HOST_CONSOLE_H
#define TARNWICK_HOST_CONSOLE_H

// Every message of the library goes to the host console through here.
void console_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#endif
