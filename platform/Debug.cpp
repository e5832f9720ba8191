#include "Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void writeToStandardError(const char* text, void*)
{
    fputs(text, stderr);
}

// The host installs its sink before it starts emulators; the sink is then
// read by whichever thread reports a line.
debug_sink currentSink = writeToStandardError;
void* currentContext = nullptr;

}

extern "C" void _debug_discard(const char*, void*) {}

extern "C" bool _debug_enabled(void)
{
    return currentSink != _debug_discard;
}

extern "C" int _debugPrintf(const char* format, ...)
{
    va_list args;
    if (currentSink == _debug_discard) {
        // Only the length is wanted.
        va_start(args, format);
        const int needed = vsnprintf(nullptr, 0, format, args);
        va_end(args);
        return needed;
    }

    char local[1024];
    va_start(args, format);
    int needed = vsnprintf(local, sizeof local, format, args);
    va_end(args);
    if (needed < 0)
        return needed;

    char* text = local;
    if (size_t(needed) >= sizeof local) {
        // Lines that name long control strings do not fit the local area.
        text = static_cast<char*>(malloc(size_t(needed) + 1));
        if (text == nullptr) {
            text = local;  // report what fits rather than nothing
        } else {
            va_start(args, format);
            vsnprintf(text, size_t(needed) + 1, format, args);
            va_end(args);
        }
    }
    currentSink(text, currentContext);
    if (text != local)
        free(text);
    return needed;
}

extern "C" void _debugWrite(const char* text)
{
    if (currentSink != _debug_discard)
        currentSink(text, currentContext);
}

extern "C" debug_sink _set_debug_sink(debug_sink sink, void* context, void** oldContext)
{
    debug_sink old = currentSink;
    if (oldContext != nullptr)
        *oldContext = currentContext;
    currentSink = sink != nullptr ? sink : writeToStandardError;
    currentContext = sink != nullptr ? context : nullptr;
    return old == writeToStandardError ? nullptr : old;
}
