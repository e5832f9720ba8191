#include "host/CellWidth.h"

#include <locale.h>
#include <wchar.h>

#include <cstring>
#include <vector>

namespace cellwidth {

namespace {

// wcwidth answers for the locale of the calling thread, so the question is
// asked under a UTF-8 locale of this thread's own; the process's locale,
// which the host may have set, stays as it is.
class Utf8Locale {
public:
    Utf8Locale()
    {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            locale = newlocale(LC_CTYPE_MASK, name, locale_t(0));
            if (locale != locale_t(0))
                break;
        }
        if (locale != locale_t(0))
            previous = uselocale(locale);
    }
    ~Utf8Locale()
    {
        if (locale != locale_t(0)) {
            uselocale(previous);
            freelocale(locale);
        }
    }
    bool Usable() const { return locale != locale_t(0); }

private:
    locale_t locale = locale_t(0);
    locale_t previous = locale_t(0);
};

Table* build()
{
    auto* table = new Table;
    std::vector<uint8> blocks;
    Utf8Locale utf8;
    uint8 block[256];
    for (uint32 b = 0; b < (0x110000 >> 8); b++) {
        for (uint32 i = 0; i < 256; i++) {
            uint32 ch = b << 8 | i;
            int w = 1;
            // Without a UTF-8 locale wcwidth knows nothing past ASCII; then
            // every character takes one cell, as on the 8-bit terminals.
            if (utf8.Usable() && ch >= kFirstNotNarrow && !(ch >= 0xd800 && ch <= 0xdfff)) {
                w = wcwidth(wchar_t(ch));
                if (w < 0 || w > 2)
                    w = 1;
            }
            block[i] = uint8(w);
        }
        size_t n = blocks.size() / sizeof block, k = 0;
        while (k < n && memcmp(&blocks[k * sizeof block], block, sizeof block) != 0)
            k++;
        if (k == n)
            blocks.insert(blocks.end(), block, block + sizeof block);
        table->blockOf[b] = uint16(k);
    }
    auto* stored = new uint8[blocks.size()];
    memcpy(stored, blocks.data(), blocks.size());
    table->blocks = stored;
    for (uint32 ch = 0; ch < kTwoByteEnd; ch++)
        table->twoByte[ch] = uint8(LookupIn(*table)(ch));
    return table;
}

}  // namespace

const Table& Widths()
{
    static const Table* table = build();
    return *table;
}

int32 GlibcWidth(uint32 ch)
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (utf8 == locale_t(0))
        return -1;
    locale_t previous = uselocale(utf8);
    int w = wcwidth(wchar_t(ch));
    uselocale(previous);
    return w;
}

}  // namespace cellwidth
