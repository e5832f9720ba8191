// The debug output: printf-style diagnostic lines.
//
// By default each line goes to standard error. A host or a test can install a
// sink of its own and so receive every formatted line, for example to show it
// in a window, to hide it, or to compare it with what a test expects.
#ifndef TAV_PLATFORM_DEBUG_H
#define TAV_PLATFORM_DEBUG_H

#include "SupportDefs.h"

extern "C" {

// Receives one formatted text exactly as the caller wrote it (diagnostic lines
// end in a newline); context is what was given to _set_debug_sink.
typedef void (*debug_sink)(const char* text, void* context);

// Formats like printf and hands the text to the sink. Returns the number of
// bytes of the formatted text.
TAV_EXPORT int _debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Hands a text that is already formatted to the sink as it stands (nothing
// while _debug_discard is installed).
TAV_EXPORT void _debugWrite(const char* text);

// Installs a sink (null restores standard error) and returns the one it
// replaces, with its context in *oldContext when that is not null.
TAV_EXPORT debug_sink _set_debug_sink(debug_sink sink, void* context, void** oldContext);

// The sink of a host that reads no diagnostics: installed with
// _set_debug_sink(_debug_discard, nullptr, nullptr), it drops every line, and
// _debugPrintf then hands nothing to any sink (it still returns the length).
TAV_EXPORT void _debug_discard(const char* text, void* context);

// False while _debug_discard is installed: a line written now would reach
// nobody, so a caller may skip building its text.
TAV_EXPORT bool _debug_enabled(void);

}

#endif
