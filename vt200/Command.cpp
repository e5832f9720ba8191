#include "vt200/Command.h"

#include "framework/TavEmulator.h"
#include "support/TavSequenceWriter.h"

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
    // Markers belong to the whole sequence: they gather here from each parameter, and sequenceHead
    // writes them ahead of the first one.
    flags |= markers;
    param_count = i + 1;
    if (i + 1 < MAX_PARAMS)
        params[i + 1] = 0;
    return true;
}

// An omitted parameter still takes a slot, so later ones keep their positions: 1, an omitted one
// and 3 are written as "1;;3".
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
    // The limit holds for the total over several calls; bytes beyond it are dropped and the result
    // is still true.
    const uchar* bytes = text;
    for (int32 i = 0; i < text.Length() && data.Length() < MAX_DATA; i++)
        data += bytes[i];
    return true;
}

bool Command::addIntermediates(const TavString& text)
{
    const uchar* bytes = text;
    for (int32 i = 0; i < text.Length(); i++) {
        // On false, the bytes that did fit stay in the record.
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

namespace {

// Writes the decimal text of a parameter, '-' first for a negative one, to
// `out` and returns its length (at most 11).
size_t writeDecimal(char* out, int32 value)
{
    char digits[10];
    size_t count = 0;
    // Negating as unsigned keeps the lowest int32 defined: it gives 2147483648, whose ten digits
    // just fill the buffer.
    uint32 magnitude = value < 0 ? 0u - uint32(value) : uint32(value);
    do {
        // Digits come out lowest first, 305 as 5, 0, 3, and are reversed below; the do loop gives
        // 0 its one digit.
        digits[count++] = char('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    size_t n = 0;
    if (value < 0)
        out[n++] = '-';
    while (count > 0)
        out[n++] = digits[--count];
    return n;
}

}  // namespace

// Nothing here checks the room left, so HEAD_CAPACITY must cover the introducer, four markers,
// eleven characters and a separator for each parameter, the intermediates and the final byte.
size_t Command::sequenceHead(char (&bytes)[HEAD_CAPACITY]) const
{
    size_t n = 0;
    static const char* const introducers[] = {
        // TYPE_NONE ESC     CSI       DCS       OSC       PM        APC
        "",          "\x1b", "\x1b[", "\x1bP", "\x1b]", "\x1b^", "\x1b_",
    };
    // The type is the index, so the table must keep the order of the type constants; types outside
    // this range get no introducer.
    if (type >= TYPE_ESC && type <= TYPE_APC) {
        for (const char* c = introducers[type]; *c != '\0'; c++)
            bytes[n++] = *c;
    }

    static const char markers[] = {'<', '=', '>', '?'};
    for (int32 bit = 0; bit < 4; bit++) {
        // Bit 3, for example, is '?': flags of 8 with the parameter 25 give "?25".
        if (flags & (1 << bit))
            bytes[n++] = markers[bit];
    }

    for (int32 i = 0; i < param_count && i < MAX_PARAMS; i++) {
        if (param_set[i])
            n += writeDecimal(bytes + n, params[i]);
        if (i != param_count - 1)
            bytes[n++] = ';';
    }
    for (int32 i = 0; i < inter_count && i < MAX_INTERMEDIATES; i++)
        bytes[n++] = char(intermediates[i]);
    bytes[n++] = char(terminator);
    return n;
}

void Command::appendSequence(TavString& out) const
{
    if (type == TYPE_TEXT) {
        out += data;
        return;
    }

    // Everything up to the final byte is gathered first and appended at once.
    char bytes[HEAD_CAPACITY];
    const size_t n = sequenceHead(bytes);

    // Append takes the bytes by count, but a text that starts with NUL as
    // none at all; such bytes (a record without a final byte, say) go one
    // by one.
    size_t from = 0;
    while (from < n && bytes[from] == '\0') {
        out += uchar(0);
        from++;
    }
    if (from < n)
        out.Append(reinterpret_cast<const uchar*>(bytes + from), int32(n - from));

    if (data.Length() > 0) {
        out += data;
        out += "\x1b\\";
    }
}

void Command::writeReadable(TavSequenceWriter& out) const
{
    const uchar* text = data;
    const size_t length = text != nullptr ? size_t(data.Length()) : 0;
    if (type != TYPE_TEXT) {
        char bytes[HEAD_CAPACITY];
        const size_t n = sequenceHead(bytes);
        out.Bytes(reinterpret_cast<const uchar*>(bytes), n);
        if (length == 0)
            return;
    }
    out.Bytes(text, length);
    if (type != TYPE_TEXT) {
        static const uchar terminator_bytes[] = {0x1b, '\\'};
        out.Bytes(terminator_bytes, sizeof terminator_bytes);
    }
}

TavString Command::paramsToString() const
{
    TavString out("Params:");
    for (int32 i = 0; i < param_count && i < MAX_PARAMS; i++) {
        // An omitted parameter and an explicit 0 both hold 0 in params; only param_set tells them
        // apart.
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
