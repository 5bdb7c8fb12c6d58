#ifndef TARNWICK_HOST_FLAG_H
#define TARNWICK_HOST_FLAG_H

// The host stores a logical as a 32-bit integer; only its first byte is
// read, as an unsigned char, so that any value is defined (NA reads false).
inline bool flag_set(const void* flag)
{
    return *static_cast<const unsigned char*>(flag) != 0;
}

#endif
