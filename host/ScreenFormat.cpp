/*
 * Turns a screen into a string in one of several formats, with FormatScreen choosing the function
 * by the enumerator that ParseScreenFormat finds for a name. The formats written here walk the
 * rows from the top: FormatText works on the cells alone, while FormatAttrs and FormatAnsi take
 * each row with its renditions from looks::ReadRow and join equal neighbours, into runs or under
 * one SGR sequence. The tables fix the order in which names, attributes and codes are written. The
 * last functions filter, escape or judge text and link targets.
 */
#include "host/ScreenFormat.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "host/CellLook.h"
#include "host/PenTable.h"
#include "host/TavScreen.h"

using looks::Rendition;
using looks::Row;

namespace {

// clang-format off
const struct {
    // Both the lookup and the list of names read this table, so a format added here is known to
    // both; FormatScreen needs its own case for it.
    const char* name;
    ScreenFormat format;
} format_names[] = {
    {"text",  ScreenFormat::Text},
    {"attrs", ScreenFormat::Attrs},
    {"ansi",  ScreenFormat::Ansi},
    {"html",  ScreenFormat::Html},
    {"svg",   ScreenFormat::Svg},
};

// The attrs format's letters (as the 8-bit types have always shown them)
// and words for the attribute bits, in the order they are listed.
const struct {
    uint32 bit;
    const char* letter;
} attribute_letters[] = {
    {TavPen::INVERSE,   "i"},
    {TavPen::BOLD,      "b"},
    {TavPen::BLINK,     "k"},
    {TavPen::UNDERLINE, "u"},
};
const struct {
    uint32 bit;
    const char* word;
} attribute_words[] = {
    {TavPen::FAINT,     "faint"},
    {TavPen::ITALIC,    "italic"},
    {TavPen::INVISIBLE, "invisible"},
    {TavPen::STRIKE,    "strike"},
    {TavPen::OVERLINE,  "overline"},
    {TavPen::PROTECTED, "protected"},
};
// By underline style; single is the letter u alone.
const char* const underline_words[8] = {
    "", "", "u:double", "u:curly", "u:dotted", "u:dashed", "u:6", "u:7",
};

// The SGR parameters of the attribute bits, in the order they are written,
// and of the underline styles (NONE and SINGLE: 4 alone).
const struct {
    // Each code brings its own semicolon, since it follows the 0 that opens the sequence.
    uint32 bit;
    const char* sgr;
} attribute_sgr[] = {
    {TavPen::BOLD,      ";1"},
    {TavPen::FAINT,     ";2"},
    {TavPen::ITALIC,    ";3"},
    {TavPen::UNDERLINE, ";4"},
    {TavPen::BLINK,     ";5"},
    {TavPen::INVERSE,   ";7"},
    {TavPen::INVISIBLE, ";8"},
    {TavPen::STRIKE,    ";9"},
    {TavPen::OVERLINE,  ";53"},
};
// Indexed by UnderlineStyle(), which must stay below 8. Styles 6 and 7 fall back to a plain
// underline.
const char* const underline_sgr[8] = {
    ";4", ";4", ";21", ";4:3", ";4:4", ";4:5", ";4", ";4",
};
// clang-format on

void appendCursor(std::string& out, const TavScreen& screen)
{
    out += "cursor " + std::to_string(screen.CursorRow()) + " " + std::to_string(screen.CursorColumn()) + "\n";
}

void appendRowText(std::string& out, const TavScreen& screen, const TavCell* cells, int32 n)
{
    for (int32 c = 0; c < n; c++)
        screen.AppendCellText(out, cells[c]);
}

// A colour in the attrs format, after its prefix: the eight ANSI colours
// as the 8-bit types show them (1 to 8), the others by their index after a
// colon, direct ones in hexadecimal.
std::string colorCode(const char* prefix, TavColor color)
{
    if (TavColorIsIndexed(color)) {
        uint32 index = color & 0xff;
        // Index 7 gives fg8 and index 8 gives fg:8; the colon keeps the two ways of counting
        // apart.
        return prefix + (index < 8 ? std::to_string(index + 1) : ":" + std::to_string(index));
    }
    if (TavColorIsDirect(color))
        return prefix + looks::HexColor(color);
    // A colour that is neither indexed nor direct has no code, and renditionCode leaves it out of
    // the list.
    return "";
}

// The screen's hyperlinks in the order the rows first show them: the
// attrs format numbers them from 1 so that its output does not depend on
// where the screen's table keeps them.
class LinkNumbers {
public:
    uint32 Number(uint32 link)
    {
        if (link == 0)
            return 0;
        // The number offered is one past the links known so far and is taken only when the link is
        // new: links 7, 3, 7 get 1, 2, 1.
        auto [at, added] = numbers.try_emplace(link, uint32(links.size() + 1));
        if (added)
            links.push_back(link);
        return at->second;
    }
    const std::vector<uint32>& Links() const { return links; }

private:
    // The screen's link values in order of their numbers, number 1 at index 0; the map below finds
    // the number for a value. Both must grow together.
    std::vector<uint32> links;
    std::unordered_map<uint32, uint32> numbers;
};

// Asking for a link's number also assigns it, so renditions must be coded in the order the rows
// show them. A bold pen with a curly underline and foreground index 1 gives bu,u:curly,fg2.
std::string renditionCode(const Rendition& rend, LinkNumbers& numbers)
{
    const TavPen& pen = rend.pen;
    std::vector<std::string> items;
    std::string letters;
    // An underline style counts as underlined even when the UNDERLINE bit is not set.
    for (const auto& l : attribute_letters)
        if ((pen.attributes & l.bit) != 0 || (l.bit == TavPen::UNDERLINE && pen.UnderlineStyle() != 0))
            letters += l.letter;
    if (!letters.empty())
        items.push_back(letters);
    for (const auto& w : attribute_words)
        if (pen.attributes & w.bit)
            items.push_back(w.word);
    if (*underline_words[pen.UnderlineStyle()] != '\0')
        items.push_back(underline_words[pen.UnderlineStyle()]);
    for (const std::string& color :
         {colorCode("fg", pen.foreground), colorCode("bg", pen.background), colorCode("uc", pen.underline)})
        if (!color.empty())
            items.push_back(color);
    if (rend.link != 0)
        items.push_back("link:" + std::to_string(numbers.Number(rend.link)));
    std::string code;
    for (const std::string& item : items)
        code += (code.empty() ? "" : ",") + item;
    return code;
}

// Callers pass 30 and 90 for the foreground, 40 and 100 for the background; base + 8 then
// introduces the extended forms. With 30 and 90, index 1 gives ;31, index 9 gives ;91 and index
// 200 gives ;38;5;200. A colour that is neither indexed nor direct adds nothing, as the 0 at the
// start of the sequence has already selected the default.
void appendColorSgr(std::string& sgr, TavColor color, int base, int bright)
{
    if (TavColorIsIndexed(color)) {
        uint32 index = color & 0xff;
        if (index < 8)
            sgr += ";" + std::to_string(base + int(index));
        else if (index < 16)
            sgr += ";" + std::to_string(bright + int(index) - 8);
        else
            sgr += ";" + std::to_string(base + 8) + ";5;" + std::to_string(index);
    } else if (TavColorIsDirect(color)) {
        sgr += ";" + std::to_string(base + 8) + ";2;" + std::to_string(color >> 16 & 0xff) + ";" +
               std::to_string(color >> 8 & 0xff) + ";" + std::to_string(color & 0xff);
    }
}

}  // namespace

// Names must match exactly, case included; *format keeps its value when none does.
bool ParseScreenFormat(const char* name, ScreenFormat* format)
{
    for (const auto& n : format_names) {
        if (strcmp(name, n.name) == 0) {
            *format = n.format;
            return true;
        }
    }
    return false;
}

const char* ScreenFormatNames()
{
    // Built on the first call and kept for the rest of the program, so the pointer handed out
    // stays valid.
    static const std::string names = [] {
        std::string list;
        for (const auto& n : format_names)
            list += (list.empty() ? "" : ", ") + std::string(n.name);
        return list;
    }();
    return names.c_str();
}

std::string FormatScreen(const TavScreen& screen, ScreenFormat format)
{
    switch (format) {
        case ScreenFormat::Text: return FormatText(screen);
        case ScreenFormat::Attrs: return FormatAttrs(screen);
        case ScreenFormat::Ansi: return FormatAnsi(screen);
        case ScreenFormat::Html: return FormatHtml(screen);
        case ScreenFormat::Svg: return FormatSvg(screen);
    }
    // Reached only by a value outside the enumerators.
    return FormatText(screen);
}

std::string FormatText(const TavScreen& screen)
{
    std::string out;
    for (int32 r = 0; r < screen.Rows(); r++) {
        const TavCell* cells = screen.Row(r);
        int32 n = screen.Columns();
        // Only the character counts here, so trailing blanks with a coloured background are
        // trimmed as well.
        while (n > 0 && cells[n - 1].ch == ' ')
            n--;
        appendRowText(out, screen, cells, n);
        out += '\n';
    }
    appendCursor(out, screen);
    return out;
}

std::string FormatAttrs(const TavScreen& screen)
{
    std::string out;
    LinkNumbers numbers;
    for (int32 r = 0; r < screen.Rows(); r++) {
        const Row row = looks::ReadRow(screen, r);
        appendRowText(out, screen, row.cells, looks::UsedLength(row, false));
        out += '\n';
        std::string runs;
        for (int32 c = 0; c < row.cols;) {
            int32 start = c;
            const Rendition& rend = row.renditions[size_t(start)];
            // The run takes in cells for as long as their renditions equal the first one's: bold
            // in columns 3 to 7 gives 3+5:b. The scan covers the whole row, so a run may reach
            // past the trimmed text.
            while (c < row.cols && row.renditions[size_t(c)] == rend)
                c++;
            if (!rend.Plain())
                runs +=
                    " " + std::to_string(start) + "+" + std::to_string(c - start) + ":" + renditionCode(rend, numbers);
        }
        if (!runs.empty())
            out += "\t~" + runs + "\n";
    }
    appendCursor(out, screen);
    if (looks::ReverseScreen(screen))
        out += "reverse-screen\n";
    // This has to come after the rows, because numbers is filled while their runs are coded.
    for (size_t i = 0; i < numbers.Links().size(); i++) {
        uint32 link = numbers.Links()[i];
        // A line break inside an ID or URI would split the entry's line, so controls are removed
        // from both.
        std::string id = RemoveControls(std::string(screen.LinkId(link)));
        out += "link:" + std::to_string(i + 1) + (id.empty() ? "" : " id=" + id) + " " +
               RemoveControls(std::string(screen.LinkUri(link))) + "\n";
    }
    return out;
}

std::string AnsiRendition(const TavPen& pen, bool reverse)
{
    // The leading 0 drops whatever was set before, so each sequence gives the whole rendition and
    // can follow any other.
    std::string sgr = "\x1b[0";
    uint32 attributes = pen.attributes;
    // The bit is flipped rather than set, so that an inverse cell looks normal on a reversed
    // screen.
    if (reverse)
        attributes ^= TavPen::INVERSE;
    // A style without the bit still has to pass the test in the loop below. A bold pen with a
    // curly underline and foreground index 1 ends as ESC [0;1;4:3;31m.
    if (pen.UnderlineStyle() != TavPen::UNDERLINE_NONE)
        attributes |= TavPen::UNDERLINE;
    for (const auto& a : attribute_sgr) {
        if ((attributes & a.bit) == 0)
            continue;
        sgr += a.bit == TavPen::UNDERLINE ? underline_sgr[pen.UnderlineStyle()] : a.sgr;
    }
    appendColorSgr(sgr, pen.foreground, 30, 90);
    appendColorSgr(sgr, pen.background, 40, 100);
    // Sub-parameters after colons, so that a terminal that does not know SGR
    // 58 skips all of it rather than reading the colour as attributes.
    if (TavColorIsIndexed(pen.underline))
        sgr += ";58:5:" + std::to_string(pen.underline & 0xff);
    else if (TavColorIsDirect(pen.underline))
        sgr += ";58:2::" + std::to_string(pen.underline >> 16 & 0xff) + ":" +
               std::to_string(pen.underline >> 8 & 0xff) + ":" + std::to_string(pen.underline & 0xff);
    return sgr + "m";
}

std::string AnsiRendition(const TavCell& cell, bool reverse)
{
    TavPen pen{};
    // A pen kept in the table cannot be reached from here, and such a cell gets the default
    // rendition.
    if (!PenInTable(cell))
        pen = pens::UnpackInline(renditionOf(cell));
    return AnsiRendition(pen, reverse);
}

std::string FormatAnsi(const TavScreen& screen)
{
    std::string out;
    bool reverse = looks::ReverseScreen(screen);
    for (int32 r = 0; r < screen.Rows(); r++) {
        const Row row = looks::ReadRow(screen, r);
        // On a reversed screen the blanks at the end are written too, as they would otherwise keep
        // the terminal's normal background.
        int32 n = reverse ? row.cols : looks::UsedLength(row, true);
        // Starts as null in each row: the row before ended with a reset, and the renditions it
        // pointed into are gone.
        const Rendition* current = nullptr;
        for (int32 c = 0; c < n; c++) {
            const Rendition& rend = row.renditions[size_t(c)];
            // Only the pens are compared, so a change of hyperlink alone writes no sequence.
            if (current == nullptr || !(current->pen == rend.pen)) {
                current = &rend;
                out += AnsiRendition(rend.pen, reverse);
            }
            screen.AppendCellText(out, row.cells[c]);
        }
        out += "\x1b[0m\n";
    }
    return out;
}

std::string RemoveControls(const std::string& text)
{
    std::string out;
    const uchar* p = reinterpret_cast<const uchar*>(text.data());
    const uchar* end = p + text.size();
    while (p < end) {
        uint32 ch = *p;
        size_t need = Utf8Length(*p);
        // A sequence cut off by the end of the text is not decoded; its bytes are taken singly. A
        // lone E9 at the end is thus written as C3 A9.
        if (need > 1 && size_t(end - p) >= need && DecodeUtf8(p, need, &ch))
            p += need;
        else
            p++;
        // Tested after decoding, so that a C1 control is caught both as C2 9B and as a single byte
        // 9B.
        if (IsControlCharacter(ch))
            continue;
        AppendUtf8(out, ch);
    }
    return out;
}

// Works byte by byte, which suits UTF-8 because the ASCII characters escaped here never occur
// inside a longer sequence. Controls pass through unchanged; removing them is left to
// RemoveControls.
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) become U+FFFD.
        if (c == '\xef' && i + 2 < text.size() && text[i + 1] == '\xbf' &&
            (text[i + 2] == '\xbe' || text[i + 2] == '\xbf')) {
            out += "\xef\xbf\xbd";
            // With the loop's own step this skips all three bytes.
            i += 2;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

bool FollowableLink(std::string_view uri)
{
    size_t colon = uri.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme;
    for (char c : uri.substr(0, colon))
        scheme += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return scheme == "http" || scheme == "https" || scheme == "file";
}
