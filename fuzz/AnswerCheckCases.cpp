// The answer check on answers it must take and answers it must refuse, so
// that a check grown too loose (or too strict for what the emulator rightly
// sends) shows before a fuzzing run relies on it. Run by fuzz/ci.sh.
//
//     AnswerCheckCases
#include <cstdio>
#include <string>

#include "AnswerCheck.h"

using namespace tavfuzz;

namespace {

// Runs a fixed table of byte strings through checkAnswer and compares each verdict with the one
// its row expects. A row gives the context, the profile, the bytes and, for keys and pastes, the
// text they come from; main adds the same pointer, screen and colours to every row, so the
// expected results depend on those values as much as on the table. The loop carries nothing from
// one row to the next but the failure count, so rows may be added or reordered freely. A mismatch
// in either direction is printed and counted, and the count decides the exit status.
struct Case {
    // The same bytes can be right in one context and wrong in another: "\x1b[0n" is accepted under
    // Receive but refused under Focus and Other.
    SendContext context;
    // Chooses the profile the check applies and the label in a failure line. A modified arrow key
    // such as "\x1b[1;5A" is refused with false, while "\x1b[1;5D" is accepted with true.
    bool xterm256;
    // Becomes a std::string up to its first NUL, so a row cannot hold an answer with a zero byte
    // in it. A \x escape takes in every hex digit that follows, which is why some rows split the
    // literal: "\xbd" "b" is two bytes, where "\xbdb" would be one escape that is out of range.
    const char* bytes;
    // The expected verdict, not the result: a row with false passes when the check refuses the
    // bytes.
    bool accepted;
    // Rows that leave it out get an empty string rather than a null pointer, which main could not
    // assign to a std::string. It can decide the verdict by itself: the key bytes "\x1bx" are
    // accepted with the text "x" and refused with "y".
    const char* text = "";  // the key's or the paste's text
};

// Gives the word for a context in a failure line. The strings are literals, so the caller may keep
// the pointer and frees nothing.
const char* contextName(SendContext c)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when SendContext gains one.
    switch (c) {
        case SendContext::Receive: return "receive";
        case SendContext::Key: return "key";
        case SendContext::MouseDown: return "press";
        case SendContext::MouseUp: return "release";
        case SendContext::MouseMove: return "motion";
        case SendContext::Wheel: return "wheel";
        case SendContext::Focus: return "focus";
        case SendContext::Paste: return "paste";
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enumeration.
        case SendContext::Other: break;
    }
    return "other";
}

using C = SendContext;

// clang-format off
const Case cases[] = {
    // The first image's answers, unchanged.
    { C::Receive, false, "\x1b[0n",                          true  },
    { C::Receive, false, "\x1b[?6c",                         true  },
    { C::Receive, false, "\x1b[5;10R",                       true  },
    { C::Receive, false, "\x1b[?64;1;2c",                    false },
    { C::Receive, false, "\x1b[?1;2$y",                      false },
    { C::Key,     false, "\x1b[21~",                         true  },
    { C::Key,     false, "\x1b[1;5A",                        false },
    { C::MouseDown, false, "\x1b[M #$",                      true  },
    { C::MouseMove, false, "\x1b[M@#$",                      false },
    // xterm's device attributes and status reports.
    { C::Receive, true,  "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true },
    { C::Receive, true,  "\x1b[?6c",                         true  },
    { C::Receive, true,  "\x1b[?64;1;99c",                   false },
    { C::Receive, true,  "\x1b[>41;379;0c",                  true  },
    { C::Receive, true,  "\x1b[>41;379;0;1c",                false },
    { C::Receive, true,  "\x1bP!|00000000\x1b\\",            true  },
    { C::Receive, true,  "\x1b[0n",                          true  },
    { C::Receive, true,  "\x1b[?13n",                        true  },
    { C::Receive, true,  "\x1b[?27;1;0;0n",                  true  },
    { C::Receive, true,  "\x1b[24;80R",                      true  },
    { C::Receive, true,  "\x1b[?24;80;1R",                   true  },
    { C::Receive, true,  "\x1b[?24;80;2R",                   false },
    { C::Receive, true,  "\x1b[0;80R",                       false },
    // DECRQM and DECRQSS.
    { C::Receive, true,  "\x1b[?1049;2$y",                   true  },
    { C::Receive, true,  "\x1b[4;1$y",                       true  },
    { C::Receive, true,  "\x1b[?0;0$y",                      true  },
    { C::Receive, true,  "\x1b[?2147483647;0$y",             true  },
    { C::Receive, true,  "\x1b[?1049;5$y",                   false },
    { C::Receive, true,  "\x1b[?01;1$y",                     false },
    { C::Receive, true,  "\x1bP1$r0;1;38;5;196m\x1b\\",      true  },
    { C::Receive, true,  "\x1bP1$r0;4:3;38:2::16:32:48m\x1b\\", true },
    { C::Receive, true,  "\x1bP1$r1;24r\x1b\\",              true  },
    { C::Receive, true,  "\x1bP1$r5;20s\x1b\\",              true  },
    { C::Receive, true,  "\x1bP1$r2 q\x1b\\",                true  },
    { C::Receive, true,  "\x1bP1$r0\"q\x1b\\",               true  },
    { C::Receive, true,  "\x1bP1$r64;1\"p\x1b\\",            true  },
    { C::Receive, true,  "\x1bP0$r\x1b\\",                   true  },
    { C::Receive, true,  "\x1bP1$r1*x\x1b\\",                true  },
    { C::Receive, true,  "\x1b[0*{",                        true  },
    { C::Receive, true,  "\x1bP7!~0000\x1b\\",               true  },
    { C::Receive, true,  "\x1bP7!~00g0\x1b\\",               false },
    { C::Receive, true,  "\x1bP2$u9/17/25\x1b\\",            true  },
    { C::Receive, true,  "\x1bP2$u9/x\x1b\\",                false },
    { C::Receive, true,  "\x1bP1+r544e=787465726d\x1b\\",    false },
    { C::Receive, true,  "\x1bP1$rhello\x1b\\",              false },
    { C::Receive, true,  "\x1bP0$rm\x1b\\",                  false },
    { C::Receive, true,  "\x1bP1$r0m\x9c",                   false },
    // Colours only as told (colour 1 is 0x102030, the foreground 0xa0b0c0).
    { C::Receive, true,  "\x1b]4;1;rgb:1010/2020/3030\x1b\\", true },
    { C::Receive, true,  "\x1b]4;1;rgb:10/20/30\x07",        true  },
    { C::Receive, true,  "\x1b]4;1;rgb:1000/2000/3000\x1b\\", true },
    { C::Receive, true,  "\x1b]10;rgb:a0a0/b0b0/c0c0\x1b\\", true  },
    { C::Receive, true,  "\x1b]4;1;rgb:10/20/30\x07\x1b]10;rgb:a0/b0/c0\x07", true },
    { C::Receive, true,  "\x1b]4;1;rgb:1010/2020/3031\x1b\\", false },
    { C::Receive, true,  "\x1b]4;2;rgb:0000/0000/0000\x1b\\", false },
    { C::Receive, true,  "\x1b]11;rgb:0000/0000/0000\x1b\\", false },
    { C::Receive, true,  "\x1b]4;1;rgb:10/2020/30\x1b\\",    false },
    { C::Receive, true,  "\x1b]52;c;aGVsbG8=\x1b\\",         false },
    { C::Receive, true,  "\x1b]l title\x1b\\",               false },
    { C::Receive, true,  "\x1b]L icon\x1b\\",                false },
    // The version (one text), window sizes, never the title.
    { C::Receive, true,  "\x1bP>|XTerm(379)\x1b\\",          true  },
    { C::Receive, true,  "\x1bP>|XTerm(380)\x1b\\",          false },
    { C::Receive, true,  "\x1bP>|\x1b\\",                    false },
    { C::Receive, true,  "\x1b[8;24;80t",                    true  },
    { C::Receive, true,  "\x1b[1t",                          true  },
    { C::Receive, true,  "\x1b[21t",                         false },
    { C::Receive, true,  "\x1b[?1;2c\x1b[0n",                false },
    // xterm's keys.
    { C::Key,     true,  "\x1b[A",                           true  },
    { C::Key,     true,  "\x1bOA",                           true  },
    { C::Key,     true,  "\x1b[1;5D",                        true  },
    { C::Key,     true,  "\x1b[1;2P",                        true  },
    { C::Key,     true,  "\x1bOP",                           true  },
    { C::Key,     true,  "\x1b[15~",                         true  },
    { C::Key,     true,  "\x1b[15;5~",                       true  },
    { C::Key,     true,  "\x1b[3~",                          true  },
    { C::Key,     true,  "\x1bOp",                           true  },
    { C::Key,     true,  "\x1bO3m",                          true  },
    { C::Key,     true,  "\x1bO3A",                          false },
    { C::Key,     true,  "\x1b?p",                           true  },
    { C::Key,     true,  "\x1b[E",                           true  },
    { C::Key,     true,  "\x1b[1;3E",                        true  },
    { C::Key,     true,  "\x1bP",                            true  },
    { C::Key,     true,  "\x7f",                             true  },
    { C::Key,     true,  "\x1b\x7f",                         true  },
    { C::Key,     true,  "\x1bx",                            true, "x" },
    { C::Key,     true,  "\xc3\xa9",                         true, "\xc3\xa9" },
    { C::Key,     true,  "\x1bx",                            false, "y" },
    { C::Key,     true,  "\x1b[1;17A",                       false },
    { C::Key,     true,  "\x1b[16~",                         false },
    { C::Key,     true,  "\x1b[22~",                         false },
    { C::Key,     true,  "\x1b[200~",                        false },
    // xterm's mouse reports, for a pointer over the cell 3,2 (SGR 3;4).
    { C::MouseDown, true, "\x1b[M #$",                       true  },
    { C::MouseDown, true, "\x1b[<0;3;4M",                    true  },
    { C::MouseDown, true, "\x1b[<16;3;4M",                   true  },
    { C::MouseDown, true, "\x1b[<0;3;4m",                    false },
    { C::MouseDown, true, "\x1b[<3;3;4M",                    false },
    { C::MouseDown, true, "\x1b[<0;4;4M",                    false },
    { C::MouseUp,   true, "\x1b[M##$",                       true  },
    { C::MouseUp,   true, "\x1b[<0;3;4m",                    true  },
    { C::MouseUp,   true, "\x1b[<0;3;4M",                    false },
    { C::MouseMove, true, "\x1b[<32;3;4M",                   true  },
    { C::MouseMove, true, "\x1b[<35;3;4M",                   true  },
    { C::MouseMove, true, "\x1b[<0;3;4M",                    false },
    { C::Wheel,     true, "\x1b[<64;3;4M",                   true  },
    { C::Wheel,     true, "\x1b[Ma#$",                       true  },
    { C::Wheel,     true, "\x1b[A\x1b[A\x1b[A",              true  },
    { C::Wheel,     true, "\x1b[<64;3;4M\x1b[<64;3;4M",      true  },
    { C::Wheel,     true, "\x1b[Ma#$\x1b[Ma#$\x1b[Ma#$",      true  },
    { C::Wheel,     true, "\x1b[Ma#$\x1b[<0;3;4M",            false },
    { C::Wheel,     true, "\x1b[<0;3;4M",                    false },
    // Focus and pastes.
    { C::Focus,   true,  "\x1b[I",                           true  },
    { C::Focus,   true,  "\x1b[O",                           true  },
    { C::Focus,   true,  "\x1b[0n",                          false },
    { C::Paste,   true,  "\x1b[200~ab\rc\x1b[201~",          true, "ab\nc" },
    { C::Paste,   true,  "ab\nc",                            true, "ab\nc" },
    { C::Paste,   true,  "\x1b[200~[201~\x1b[201~",          true, "\x1b[201~" },
    { C::Paste,   true,  "\x1b[200~\x1b[201~\x1b[201~",      false, "\x1b[201~" },
    { C::Paste,   true,  "\x1b[200~abc",                     false, "abc" },
    { C::Paste,   true,  "\x1b[200~abd\x1b[201~",            false, "abc" },
    { C::Paste,   true,  "\x1b[200~a [201~\x1b[201~",         true, "a\x1b[201~" },
    { C::Paste,   true,  "a\xef\xbf\xbd" "b\xc3\xa9",        true, "a\xc3\xff" "b\xc3\xa9" },
    { C::Paste,   true,  "a\xef\xbf\xbd" "b",                 false, "axb" },
    { C::Paste,   true,  "a b",                              false, "axb" },
    { C::Other,   true,  "\x1b[0n",                          false },
};
// clang-format on

}  // namespace

int main()
{
    // One table serves all rows. It starts with no colour told, and it must outlive the loop
    // because each AnswerLimits holds only a pointer to it.
    ToldColors colors;
    // Both the flag and the value are needed. Colour 2 stays untold with a stored value of 0, and
    // the row that reports it as rgb:0000/0000/0000 must be refused: a zero in the table is not an
    // answer from the host.
    colors.told[1] = true;
    // The rows accept this value in several widths: the red part 0x10 may appear as 10, 1010 or
    // 1000. A last digit that differs, as in 3031 for the blue part 0x30, is refused.
    colors.rgb[1] = 0x102030;
    // Entry 256 is the foreground, which the rows report as "\x1b]10;...". Entry 257, the
    // background, is left untold so that the "\x1b]11;..." row has to be refused.
    colors.told[256] = true;
    colors.rgb[256] = 0xa0b0c0;
    int failures = 0;
    for (const Case& c : cases) {
        // Built anew for each row, so no text or limit is left over from the one before. The level
        // is not set and keeps its default 0, also for the rows printed as VT.
        AnswerLimits limits;
        limits.xterm256 = c.xterm256;
        limits.text = c.text;
        // Pointer cells count from 0 and reports from 1, so row 3 and column 2 are reported as
        // column 3, row 4. SGR writes that as "3;4"; the older form adds 32 to each, giving the
        // bytes 35 and 36, "#$". Changing either value here means changing the mouse rows too.
        limits.pointerRow = 3;
        limits.pointerCol = 2;
        limits.screenRows = 24;
        limits.screenCols = 80;
        // These bound cursor position reports, and "\x1b[24;80R" sits exactly on the limit. Left
        // at 0 they would mean no limit, not an empty screen.
        limits.maxRow = 24;
        limits.maxCol = 80;
        limits.colors = &colors;
        // All limits have to be filled in by now, since the check sees nothing else about the row.
        AnswerVerdict verdict = checkAnswer(c.bytes, c.context, limits);
        // Catches both a wrong acceptance and a wrong refusal. A refusal under a waivable rule
        // counts as a refusal like the others; TAV_FUZZ_KNOWN is not consulted here.
        if (verdict.ok() != c.accepted) {
            // The bytes go through showBytes so that the escape sequences are printed as text and
            // not carried out by the terminal showing the log. For an accepted answer the reason
            // is empty, so a line may read: xterm-256color focus "\e[0n" was accepted.
            fprintf(stderr, "AnswerCheckCases: %s %s \"%s\" was %s%s%s\n", c.xterm256 ? "xterm-256color" : "VT",
                    contextName(c.context), showBytes(c.bytes).c_str(),
                    verdict.ok() ? "accepted" : "refused: ", verdict.why.c_str(),
                    verdict.rule ? " (a waivable rule)" : "");
            // The loop goes on after a mismatch, so one run lists every wrong row.
            failures++;
        }
    }
    // Printed on success as well, to standard output, while the mismatches go to standard error.
    // The count is taken from the array, so it follows the table when rows are added.
    printf("AnswerCheckCases: %zu cases, %d wrong\n", sizeof cases / sizeof cases[0], failures);
    // Reduced to 0 or 1 because an exit status commonly keeps only eight bits, where a count of
    // 256 would read as success.
    return failures == 0 ? 0 : 1;
}
