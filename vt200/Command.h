// One escape sequence or control string in parsed form: its kind, numeric
// parameters, private markers, intermediate bytes, final byte and, for
// control strings, its text. Used both for what is received (fed one byte at
// a time) and for what is sent (built, then turned into 7-bit bytes).
#ifndef TAV_VT200_COMMAND_H
#define TAV_VT200_COMMAND_H

#include "platform/SupportDefs.h"
#include "support/TavString.h"

class TavSequenceWriter;

struct Command {
    // Kinds of sequence (`type`).
    enum : int32 {
        TYPE_NONE = 0,
        TYPE_ESC = 1,
        TYPE_CSI = 2,
        TYPE_DCS = 3,
        TYPE_OSC = 4,
        TYPE_PM = 5,
        TYPE_APC = 6,
        TYPE_TEXT = 7,  // the bytes of `data` stand for themselves
    };
    // Private-marker bits (`flags`).
    enum : int32 {
        MARK_LT = 1,   // '<'
        MARK_EQ = 2,   // '='
        MARK_GT = 4,   // '>'
        MARK_QUES = 8, // '?'
    };
    enum : int32 {
        MAX_PARAMS = 64,
        MAX_INTERMEDIATES = 16,
        // Control-string text beyond this many bytes is dropped, so that a
        // remote computer cannot grow the emulator's memory without bound.
        MAX_DATA = 4096,
    };

    int32 type;
    int32 param_count;
    int32 params[MAX_PARAMS];
    bool param_set[MAX_PARAMS];
    int32 flags;
    int32 inter_count;
    // Bit i is set when parameter i followed a ':' rather than a ';': a
    // sub-parameter of the one before it, as in SGR 38:2::r:g:b or 4:3. The
    // emulations that know no sub-parameters read ':' as ';' and never look.
    uint64 colons;
    uchar intermediates[MAX_INTERMEDIATES];
    TavString data;
    uchar terminator;

    Command();

    void init();
    bool setType(int32 kind);
    bool addParam(int32 value, int32 markers = 0);
    bool skipParam();
    bool parseParamChar(uchar c);
    // The digits from p on (*p is one) into the current parameter, leaving p
    // after them; returns the byte there, or -1 when the digits run to end.
    int32 parseDigits(const uchar*& p, const uchar* end);
    bool parseInterChar(uchar c);
    bool parseTermChar(uchar c);
    bool setTerminator(uchar c);
    bool parseDataChar(uchar c);
    bool addData(uchar c);
    bool addData(const TavString& text);
    bool addIntermediates(const TavString& text);

    TavString toSequence() const;
    // The same bytes appended to `out`, which keeps its record: a caller
    // that reuses one string sends answers without allocating.
    void appendSequence(TavString& out) const;
    TavString paramsToString() const;
    TavString toString() const;
    // The text of toString(), written to `out` without allocating.
    void writeReadable(TavSequenceWriter& out) const;

    // An introducer, four markers, 64 parameters of at most 11 characters
    // each with its separator, the intermediates and the final byte.
    enum : size_t { HEAD_CAPACITY = 2 + 4 + MAX_PARAMS * 12 + MAX_INTERMEDIATES + 1 };
    // Writes the sequence up to and including its final byte; for a record
    // without text that is all of toSequence().
    size_t sequenceHead(char (&bytes)[HEAD_CAPACITY]) const;
};

// The receive machine feeds every byte of a sequence through these, and
// empties the record for every sequence, so they are inline.

inline void Command::init()
{
    type = TYPE_NONE;
    // Slots above param_count are always clear, so only the touched ones
    // need clearing. Most sequences touch no more than four; clearing those
    // four whatever the count costs less than counting them.
    for (int32 i = 0; i < 4; i++) {
        params[i] = 0;
        param_set[i] = false;
    }
    for (int32 i = 4; i <= param_count && i < MAX_PARAMS; i++) {
        params[i] = 0;
        param_set[i] = false;
    }
    param_count = 0;
    flags = 0;
    inter_count = 0;
    colons = 0;
    // Keeps the record, so that the next string reuses its room; an empty
    // text is left alone, so that emptying a fresh record allocates nothing.
    if (data.Length() != 0)
        data.SetLength(0);
    terminator = 0;
}

inline int32 Command::parseDigits(const uchar*& p, const uchar* end)
{
    const int32 i = param_count;
    if (i >= MAX_PARAMS) {
        // Beyond the last slot digits are dropped.
        do
            p++;
        while (p != end && uint32(*p) - '0' < 10u);
        return p != end ? int32(*p) : -1;
    }
    // A remote computer may send any number of digits; the value wraps
    // modulo 2^32 instead of overflowing.
    uint32 value = uint32(params[i]) * 10u + (uint32(*p) - '0');
    p++;
    int32 next = -1;
    if (p != end) {
        // Most parameters have one or two digits, in no order a branch could
        // learn, so the second is taken by arithmetic.
        const uint32 second = uint32(*p) - '0';
        const uint32 two = second < 10u ? 1u : 0u;
        value = value * (1u + 9u * two) + (second & (0u - two));
        p += two;
        while (p != end) {
            const uint32 c = *p;
            if (c - '0' >= 10u) {
                next = int32(c);
                break;
            }
            value = value * 10u + (c - '0');
            p++;
        }
    }
    params[i] = int32(value);
    param_set[i] = true;
    return next;
}

inline bool Command::parseParamChar(uchar c)
{
    const int32 i = param_count;
    if (c >= '0' && c <= '9') {
        const uchar* digit = &c;
        parseDigits(digit, &c + 1);
        return true;
    }
    if (c == ':' || c == ';') {
        if (i < MAX_PARAMS)
            param_count = i + 1;
        if (param_count < MAX_PARAMS) {
            params[param_count] = 0;
            param_set[param_count] = true;
            if (c == ':')
                colons |= uint64(1) << param_count;
        }
        return true;
    }
    if (c >= '<' && c <= '?') {
        flags |= 1 << (c - '<');
        return true;
    }
    return false;
}

inline bool Command::parseInterChar(uchar c)
{
    if (inter_count < MAX_INTERMEDIATES)
        intermediates[inter_count++] = c;
    return true;
}

inline bool Command::parseTermChar(uchar c)
{
    // The last parameter counts when it was given or a separator opened it;
    // beyond the last slot nothing more is counted. Taken by arithmetic, as
    // the final byte of every sequence comes here.
    const int32 last = param_count < MAX_PARAMS - 1 ? param_count : MAX_PARAMS - 1;
    param_count = last + int32(param_set[last]);
    terminator = c;
    return true;
}

inline bool Command::parseDataChar(uchar c)
{
    return addData(c);
}

inline bool Command::addData(uchar c)
{
    if (data.Length() < MAX_DATA)
        data += c;
    return true;
}

#endif
