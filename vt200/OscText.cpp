#include "vt200/OscText.h"

#include <cstring>

namespace tav_osc_text {

namespace {

// U+FFFD, the replacement character.
const uchar replacement[] = {0xef, 0xbf, 0xbd};

// The base64 value of each byte, or 0xff for a byte outside the alphabet.
struct Base64Table {
    uchar value[256];
    constexpr Base64Table() : value()
    {
        for (int i = 0; i < 256; i++)
            value[i] = 0xff;
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; i++)
            value[uchar(alphabet[i])] = uchar(i);
    }
};
constexpr Base64Table base64_table;

}  // namespace

size_t soundText(const uchar* text, size_t length, char* out, size_t capacity)
{
    if (capacity == 0)
        return 0;
    size_t n = 0;
    // Appends one character's bytes if they fit whole, leaving room for NUL.
    auto put = [&](const uchar* bytes, size_t count) {
        if (capacity - 1 - n < count)
            return false;
        for (size_t k = 0; k < count; k++)
            out[n++] = char(bytes[k]);
        return true;
    };
    size_t i = 0;
    while (i < length) {
        const uchar lead = text[i];
        if (lead < 0x80) {
            // ASCII, a run at a time; the C0 controls and DEL take no place
            // in a title.
            size_t run = i;
            while (run < length && uint32(text[run]) - 0x20u < 0x5fu)
                run++;
            if (run == i) {
                i++;
                continue;
            }
            const size_t room = capacity - 1 - n;
            const size_t take = run - i < room ? run - i : room;
            memcpy(out + n, text + i, take);
            n += take;
            if (take != run - i)
                break;
            i = run;
            continue;
        }
        // The continuation bytes a lead byte needs, and the range of the
        // first of them that keeps the form shortest and below U+110000
        // and away from the surrogates.
        size_t need = 0;
        uchar low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            need = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            need = 2;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            need = 3;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }
        // A malformed sequence is the longest start of a character that is
        // still well formed, or the one byte that starts none.
        size_t end = i + 1;
        uint32 ch = lead & (0x3fu >> need);
        size_t got = 0;
        while (got < need && end < length && text[end] >= low && text[end] <= high) {
            ch = ch << 6 | (text[end] & 0x3fu);
            low = 0x80;
            high = 0xbf;
            end++;
            got++;
        }
        if (need == 0 || got < need) {
            if (!put(replacement, sizeof replacement))
                break;
        } else if (ch >= 0xa0 && !put(text + i, end - i)) {
            // Below U+00A0 only the C1 controls have two-byte forms.
            break;
        }
        i = end;
    }
    out[n] = '\0';
    return n;
}

bool printableAscii(const uchar* text, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (text[i] < 0x20 || text[i] > 0x7e)
            return false;
    }
    return true;
}

bool decodeBase64(const uchar* text, size_t length, uchar* out, size_t capacity, size_t* written)
{
    uint32 bits = 0;
    uint32 held = 0;
    size_t symbols = 0, padding = 0, n = 0;
    for (size_t i = 0; i < length; i++) {
        const uchar c = text[i];
        if (c == '=') {
            padding++;
            continue;
        }
        const uchar value = base64_table.value[c];
        if (value == 0xff || padding != 0)
            return false;
        bits = (bits << 6 | value) & 0xffffff;
        held += 6;
        symbols++;
        if (held >= 8) {
            held -= 8;
            if (n == capacity)
                return false;
            out[n++] = uchar(bits >> held);
        }
    }
    // One symbol left over holds less than a byte; padding completes a
    // group of four and is at most two.
    if (symbols % 4 == 1 || padding > 2 || (padding != 0 && (symbols + padding) % 4 != 0))
        return false;
    *written = n;
    return true;
}

size_t decimalText(uint32 value, char* out)
{
    char reversed[10];
    size_t count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (size_t i = 0; i < count; i++)
        out[i] = reversed[count - 1 - i];
    return count;
}

int32 smallNumber(const uchar* text, size_t length)
{
    if (length == 0 || length > 9)
        return -1;
    int32 value = 0;
    for (size_t i = 0; i < length; i++) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace tav_osc_text
