#include "vt200/Command.h"

#include "framework/TavEmulator.h"

Command::Command() : param_count(0)
{
    for (int32 i = 0; i < MAX_PARAMS; i++) {
        params[i] = 0;
        param_set[i] = false;
    }
    init();
}

bool Command::setType(int32 kind)
{
    type = kind;
    return true;
}

bool Command::addParam(int32 value, int32 markers)
{
    const int32 i = param_count;
    if (i >= MAX_PARAMS)
        return false;
    params[i] = value;
    param_set[i] = true;
    flags |= markers;
    param_count = i + 1;
    if (i + 1 < MAX_PARAMS)
        params[i + 1] = 0;
    return true;
}

bool Command::skipParam()
{
    const int32 i = param_count;
    if (i >= MAX_PARAMS)
        return false;
    params[i] = 0;
    param_set[i] = false;
    param_count = i + 1;
    if (i + 1 < MAX_PARAMS)
        params[i + 1] = 0;
    return true;
}

bool Command::setTerminator(uchar c)
{
    terminator = c;
    return true;
}

bool Command::addData(const TavString& text)
{
    const uchar* bytes = text;
    for (int32 i = 0; i < text.Length() && data.Length() < MAX_DATA; i++)
        data += bytes[i];
    return true;
}

bool Command::addIntermediates(const TavString& text)
{
    const uchar* bytes = text;
    for (int32 i = 0; i < text.Length(); i++) {
        if (inter_count >= MAX_INTERMEDIATES)
            return false;
        intermediates[inter_count++] = bytes[i];
    }
    return true;
}

TavString Command::toSequence() const
{
    // Literal text is handed back as it is, sharing its record.
    if (type == TYPE_TEXT)
        return data;
    TavString out;
    appendSequence(out);
    return out;
}

void Command::appendSequence(TavString& out) const
{
    if (type == TYPE_TEXT) {
        out += data;
        return;
    }

    static const char* const introducers[] = {
        // TYPE_NONE ESC     CSI       DCS       OSC       PM        APC
        "",          "\x1b", "\x1b[", "\x1bP", "\x1b]", "\x1b^", "\x1b_",
    };
    if (type >= TYPE_ESC && type <= TYPE_APC)
        out += introducers[type];

    static const char markers[] = {'<', '=', '>', '?'};
    for (int32 bit = 0; bit < 4; bit++) {
        if (flags & (1 << bit))
            out += markers[bit];
    }

    for (int32 i = 0; i < param_count && i < MAX_PARAMS; i++) {
        if (param_set[i])
            out += params[i];
        if (i != param_count - 1)
            out += ';';
    }
    for (int32 i = 0; i < inter_count && i < MAX_INTERMEDIATES; i++)
        out += intermediates[i];
    out += terminator;

    if (data.Length() > 0) {
        out += data;
        out += "\x1b\\";
    }
}

TavString Command::paramsToString() const
{
    TavString out("Params:");
    for (int32 i = 0; i < param_count && i < MAX_PARAMS; i++) {
        if (param_set[i]) {
            out += ' ';
            out += params[i];
        } else {
            out += " <DEF>";
        }
    }
    return out;
}

TavString Command::toString() const
{
    return TavEmulator::sequenceToString(toSequence());
}
