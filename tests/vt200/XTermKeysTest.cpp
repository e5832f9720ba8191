// Keys of the xterm-256color type: key messages in, through the base
// emulator's dispatch and key map, the bytes for the remote computer out, as
// Debian's xterm (patch 379, default resources) sends them for the same keys
// on a PC keyboard. Every case runs with the terminal extension and without
// it, which send the same.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "VT200Driver.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

using namespace std::string_literals;
using tavtest::escapeBytes;
using tavtest::VT200Driver;

namespace {

// Modifiers as the platform sets them, the side's bit with the generic one.
const int32 SHIFT = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
// Control adds 4 to the parameter a modified key sends: Control-Left is expected as "\e[1;5D", 1
// plus 4. Without the generic bit beside the side's bit, a message would not look like one the
// platform makes for a held key.
const int32 CONTROL = B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
// Alt plays two parts in the cases. On a cursor, editing or function key it adds 2 to the
// parameter, so Alt-Up is "\e[1;3A"; on a key that types it puts an ESC before the bytes, so Alt-a
// is "\ea".
const int32 ALT = B_OPTION_KEY | B_LEFT_OPTION_KEY;
// Meta adds 8 to the parameter, so Meta-Up is "\e[1;9A", but before a character it gives the same
// ESC as Alt: Meta-x is "\ex".
const int32 META = B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
// A lock, not a modifier: it never adds to a parameter, and Up with the locks on stays "\e[A". It
// matters for the keypad, where it decides between typing and sending a sequence.
const int32 NUM = B_NUM_LOCK;

// The modes that keys depend on, each set as a program sets it.
enum KeyModes : uint32 {
    // Bit flags, so that a case can ask for several modes at once: KEYPAD | VT52 is 2 + 8 = 10.
    // The fixed underlying type lets such a sum go into the uint32 field of a case without a cast.
    NORMAL = 0,
    // Turns the unmodified cursor keys, Home and End from CSI to SS3, as "\e[A" to "\eOA". With a
    // modifier the CSI form stays, and Insert, Page Up and the function keys do not follow the
    // mode.
    CURSOR_KEYS = 1,  // DECCKM
    // With Num Lock off, the keypad's Enter goes from "\r" to "\eOM" and its + from declined to
    // "\eOk". The keypad's digit keys are expected to send the same with and without it.
    KEYPAD = 2,       // DECKPAM
    // Both Enter keys then send "\r\n" in place of "\r".
    NEWLINE = 4,      // LNM
    // Cursor keys and PF1 to PF4 lose the bracket or the O, as in "\eA" and "\eP", and modifiers
    // no longer show in what is sent. Keys with a number keep their form: F5 is still "\e[15~".
    VT52 = 8,         // DECANM reset
};

// Builds the bytes a remote program would send to set the modes, to be fed through the emulator's
// own parser rather than written into its mode table. 10 (KEYPAD | VT52) gives "\e=\e[?2l"; NORMAL
// gives an empty string, which leaves the emulator in its initial state.
std::string modeSequences(uint32 modes)
{
    std::string setup;
    if (modes & CURSOR_KEYS)
        setup += "\e[?1h";
    if (modes & KEYPAD)
        setup += "\e=";
    if (modes & NEWLINE)
        setup += "\e[20h";
    // Must stay the last one added. Resetting DECANM makes the emulator read VT52 sequences from
    // then on, where "\e[" does not introduce a control sequence, so a "\e[?1h" or "\e[20h" fed
    // after it would not set its mode.
    if (modes & VT52)
        setup += "\e[?2l";
    return setup;
}

// One key press and what must come of it. The tables fill it by position, so a new field or
// another order means changing every row. The label and text are borrowed pointers: what they
// point to has to live until runKeys returns.
struct KeyCase {
    // Shown with the level's name when a check fails, and used for nothing else.
    const char* label;
    uint32 modes;
    // The key's raw code, put into the message as "key". It may be a number that belongs to no
    // key, such as -1, to show that such a message is declined.
    int32 raw;
    int32 modifiers;
    // An empty string and nullptr are different cases: "" puts an empty "bytes" field into the
    // message, nullptr leaves the field out. For the keys that have their own sequence the text
    // does not decide: Backspace comes with "\b" and sends "\x7f".
    const char* text;                 // the key's "bytes"; nullptr for none
    // A std::string and not a const char*, since an answer can hold a NUL: Control-Space sends one
    // zero byte, written "\0"s. Without the s suffix the literal would be converted as a C string
    // and end up empty.
    std::optional<std::string> sent;  // nullopt: declined, the host types the key
};

// Not the same as an empty string. This value asks for a false return and no call on the terminal,
// whereas "" would ask for a handled key with one empty answer.
const std::optional<std::string> declined = std::nullopt;

// Each case through EmulateToRemote at both forms of the type: a handled key
// goes out in one SendToRemote call, a declined one touches nothing.
void runKeys(const std::vector<KeyCase>& cases)
{
    // The level is the outer loop, so the whole table runs at one form of the type before the
    // other. Both are held to the same expected bytes, so a difference between them fails the case
    // at one level only, and the trace names it.
    for (int32 level : {tavtest::XTERM256, tavtest::XTERM256_BASE}) {
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(std::string(c.label) + " at " + tavtest::levelName(level));
            // A new emulator for each case and level, so that modes set for one row cannot reach
            // the next. The rows can therefore be reordered or removed freely.
            VT200Driver d(level);
            d.feed(modeSequences(c.modes));
            // Drops what setting the modes made the terminal record. With the extension, "\e="
            // alone causes a SetReportModes call, and the row "0 with Num Lock", which sets KEYPAD
            // and expects no calls at all, would fail on it.
            d.clear();
            BMessage msg(B_KEY_DOWN);
            msg.AddInt32("key", c.raw);
            msg.AddInt32("modifiers", c.modifiers);
            if (c.text != nullptr)
                msg.AddString("bytes", c.text);
            const bool handled = d.emu().EmulateToRemote(&msg);
            // A declined key has to leave the terminal alone altogether, so this looks at all
            // recorded calls and not just at the bytes sent. A key that is declined after part of
            // its answer has gone out would be typed by the host as well.
            if (!c.sent) {
                EXPECT_FALSE(handled);
                EXPECT_EQ(d.term.allCalls(), "");
                continue;
            }
            EXPECT_TRUE(handled);
            // ASSERT and not EXPECT, because the next line reads answers[0], which does not exist
            // if nothing was sent. It leaves runKeys at once, so the rows after the failing one do
            // not run. Two calls fail too, even if their bytes together would be right.
            ASSERT_EQ(d.term.answers.size(), 1u);
            EXPECT_EQ(escapeBytes(d.term.answers[0]), escapeBytes(*c.sent));
        }
    }
}

}  // namespace

// Two families of keys. The cursor keys, Home and End are an introducer and a letter, and the
// introducer follows the modes: Up is "\e[A", "\eOA" or "\eA". Insert, Delete and the page keys
// are a number and a tilde, and keep that form in each mode tried here, VT52 mode included for
// Delete. Delete is given once with the text "\x7f" and once with "", and sends "\e[3~" for both.
TEST(XTermKeys, CursorAndEditingKeys)
{
    // clang-format off
    runKeys({
        // label                 modes        raw             mods  text  sent
        {"Up",                   NORMAL,      RAW_UP,         0,    "",   "\e[A"},
        {"Down",                 NORMAL,      RAW_DOWN,       0,    "",   "\e[B"},
        {"Right",                NORMAL,      RAW_RIGHT,      0,    "",   "\e[C"},
        {"Left",                 NORMAL,      RAW_LEFT,       0,    "",   "\e[D"},
        {"Home",                 NORMAL,      RAW_HOME,       0,    "",   "\e[H"},
        {"End",                  NORMAL,      RAW_END,        0,    "",   "\e[F"},
        {"Up, cursor keys",      CURSOR_KEYS, RAW_UP,         0,    "",   "\eOA"},
        {"Left, cursor keys",    CURSOR_KEYS, RAW_LEFT,       0,    "",   "\eOD"},
        {"Home, cursor keys",    CURSOR_KEYS, RAW_HOME,       0,    "",   "\eOH"},
        {"End, cursor keys",     CURSOR_KEYS, RAW_END,        0,    "",   "\eOF"},
        {"Insert",               NORMAL,      RAW_INSERT,     0,    "",   "\e[2~"},
        {"Delete",               NORMAL,      RAW_DELETE,     0,    "\x7f", "\e[3~"},
        {"Page Up",              NORMAL,      RAW_PAGE_UP,    0,    "",   "\e[5~"},
        {"Page Down",            NORMAL,      RAW_PAGE_DOWN,  0,    "",   "\e[6~"},
        // The editing keys do not follow cursor-key mode.
        {"Insert, cursor keys",  CURSOR_KEYS, RAW_INSERT,     0,    "",   "\e[2~"},
        {"Page Up, cursor keys", CURSOR_KEYS, RAW_PAGE_UP,    0,    "",   "\e[5~"},
        // VT52 mode: ESC and a letter, whatever cursor-key mode says.
        {"Up, VT52",             VT52,        RAW_UP,         0,    "",   "\eA"},
        {"Right, VT52",          VT52 | CURSOR_KEYS, RAW_RIGHT, 0,  "",   "\eC"},
        {"Home, VT52",           VT52,        RAW_HOME,       0,    "",   "\eH"},
        {"Delete, VT52",         VT52,        RAW_DELETE,     0,    "",   "\e[3~"},
    });
    // clang-format on
}

// Makes four cases from each of the twelve keys, then adds three for VT52 mode: 12 * 4 + 3 = 51,
// which runKeys runs at both levels. A new key needs just one row in the table.
TEST(XTermKeys, FunctionKeys)
{
    const struct {
        // Keys written as RAW_F1 + 1 or RAW_F6 + 3 rely on raw codes that follow one another
        // within a block of keys; RAW_F6 + 3 is F9.
        int32 raw;
        // F1 to F4 are SS3 and the letters P to S, the others a number and a tilde. The numbers
        // have gaps, 15, then 17 to 21, then 23 and 24, so they cannot be computed by adding one
        // constant to the key's number.
        const char* plain;
        // Shift is parameter 2. After a number it is simply added, "\e[15~" to "\e[15;2~". The SS3
        // keys have no number to add it to, so they change to CSI with a 1 in front: "\eOP" to
        // "\e[1;2P".
        const char* shifted;
    } keys[] = {
        {RAW_F1, "\eOP", "\e[1;2P"},        {RAW_F1 + 1, "\eOQ", "\e[1;2Q"},
        {RAW_F1 + 2, "\eOR", "\e[1;2R"},    {RAW_F4, "\eOS", "\e[1;2S"},
        {RAW_F5, "\e[15~", "\e[15;2~"},     {RAW_F6, "\e[17~", "\e[17;2~"},
        {RAW_F6 + 1, "\e[18~", "\e[18;2~"}, {RAW_F6 + 2, "\e[19~", "\e[19;2~"},
        {RAW_F6 + 3, "\e[20~", "\e[20;2~"}, {RAW_F10, "\e[21~", "\e[21;2~"},
        {RAW_F11, "\e[23~", "\e[23;2~"},    {RAW_F12, "\e[24~", "\e[24;2~"},
    };
    std::vector<KeyCase> cases;
    for (const auto& k : keys) {
        cases.push_back({"plain", NORMAL, k.raw, 0, "", k.plain});
        // Cursor-key mode also works by choosing between CSI and SS3, so a key map that applied it
        // to everything sent with a letter would still pass for F1 but could disturb the rest; the
        // plain bytes are expected for all twelve.
        cases.push_back({"cursor keys change nothing", CURSOR_KEYS, k.raw, 0, "", k.plain});
        cases.push_back({"keypad mode changes nothing", KEYPAD, k.raw, 0, "", k.plain});
        cases.push_back({"Shift", NORMAL, k.raw, SHIFT, "", k.shifted});
    }
    // In VT52 mode PF1 to PF4 are ESC and a letter, and nothing is modified.
    cases.push_back({"F1, VT52", VT52, RAW_F1, 0, "", "\eP"});
    // The modifier is dropped, not refused: the key is still handled and sends what F1 alone
    // sends.
    cases.push_back({"Control-F1, VT52", VT52, RAW_F1, CONTROL, "", "\eP"});
    // F5 has no VT52 form of its own, so it keeps the CSI sequence, but without the ";2" that
    // Shift adds outside VT52 mode.
    cases.push_back({"Shift-F5, VT52", VT52, RAW_F5, SHIFT, "", "\e[15~"});
    runKeys(cases);
}

// The parameter is 1 plus 1 for Shift, 2 for Alt, 4 for Control and 8 for Meta. Control-Shift-Up
// is 1 + 4 + 1 = 6, and all four with F12 are 1 + 15 = 16. A modified cursor key takes the CSI
// form even in cursor-key mode. The declined rows come before this rule: Shift-Page Up stays the
// host's with Control added and in VT52 mode, while Control-Page Up alone is sent.
TEST(XTermKeys, ModifiersAsXTermParameters)
{
    // clang-format off
    runKeys({
        // label                       modes        raw            mods                          sent
        {"Control-Left",               NORMAL,      RAW_LEFT,      CONTROL,                 "",  "\e[1;5D"},
        {"Control-Left, cursor keys",  CURSOR_KEYS, RAW_LEFT,      CONTROL,                 "",  "\e[1;5D"},
        {"Shift-Up",                   CURSOR_KEYS, RAW_UP,        SHIFT,                   "",  "\e[1;2A"},
        {"Alt-Up",                     NORMAL,      RAW_UP,        ALT,                     "",  "\e[1;3A"},
        {"Shift-Alt-Down",             NORMAL,      RAW_DOWN,      SHIFT | ALT,             "",  "\e[1;4B"},
        {"Control-Shift-Up",           NORMAL,      RAW_UP,        CONTROL | SHIFT,         "",  "\e[1;6A"},
        {"Control-Alt-Right",          NORMAL,      RAW_RIGHT,     CONTROL | ALT,           "",  "\e[1;7C"},
        {"Meta-Up",                    NORMAL,      RAW_UP,        META,                    "",  "\e[1;9A"},
        {"Shift-Home",                 NORMAL,      RAW_HOME,      SHIFT,                   "",  "\e[1;2H"},
        {"Control-Home, cursor keys",  CURSOR_KEYS, RAW_HOME,      CONTROL,                 "",  "\e[1;5H"},
        {"Alt-End",                    CURSOR_KEYS, RAW_END,       ALT,                     "",  "\e[1;3F"},
        {"Control-F1",                 NORMAL,      RAW_F1,        CONTROL,                 "",  "\e[1;5P"},
        {"Shift-F5",                   NORMAL,      RAW_F5,        SHIFT,                   "",  "\e[15;2~"},
        {"Alt-F5",                     NORMAL,      RAW_F5,        ALT,                     "",  "\e[15;3~"},
        {"Control-Alt-Shift-F12",      NORMAL,      RAW_F12,       CONTROL | ALT | SHIFT,   "",  "\e[24;8~"},
        {"all four with F12",          NORMAL,      RAW_F12,       CONTROL | ALT | SHIFT | META, "", "\e[24;16~"},
        {"Shift-Delete",               NORMAL,      RAW_DELETE,    SHIFT,                   "",  "\e[3;2~"},
        {"Control-Delete",             NORMAL,      RAW_DELETE,    CONTROL,                 "",  "\e[3;5~"},
        {"Control-Insert",             NORMAL,      RAW_INSERT,    CONTROL,                 "",  "\e[2;5~"},
        {"Control-Page Up",            NORMAL,      RAW_PAGE_UP,   CONTROL,                 "",  "\e[5;5~"},
        {"Alt-Page Down",              NORMAL,      RAW_PAGE_DOWN, ALT,                     "",  "\e[6;3~"},
        // xterm keeps these for itself: pasting, scrolling its history.
        {"Shift-Insert",               NORMAL,      RAW_INSERT,    SHIFT,                   "",  declined},
        {"Shift-Page Up",              NORMAL,      RAW_PAGE_UP,   SHIFT,                   "",  declined},
        {"Shift-Page Down",            NORMAL,      RAW_PAGE_DOWN, SHIFT,                   "",  declined},
        {"Control-Shift-Page Up",      NORMAL,      RAW_PAGE_UP,   CONTROL | SHIFT,         "",  declined},
        {"Shift-Page Up, VT52",        VT52,        RAW_PAGE_UP,   SHIFT,                   "",  declined},
        // A VT52 has no modifiers.
        {"Control-Up, VT52",           VT52,        RAW_UP,        CONTROL,                 "",  "\eA"},
        // Lock and menu bits are no modifiers.
        {"Up with the locks and Menu", NORMAL,      RAW_UP,        B_CAPS_LOCK | B_NUM_LOCK | B_SCROLL_LOCK | B_MENU_KEY, "", "\e[A"},
    });
    // clang-format on
}

// The bytes sent differ from the message's text for Backspace, Enter and Control-Space, so these
// cannot be left to the host. Tab, Space and Escape are right as typed and are declined until Alt
// asks for an ESC before them. Control on Backspace exchanges DEL for BS, and Alt adds its ESC to
// the result: Control-Alt-Backspace is "\e\b". Shift-Tab is the exception, "\e[Z" with or without
// Alt or Control.
TEST(XTermKeys, KeysThatType)
{
    // clang-format off
    runKeys({
        // label                     modes    raw            mods             text      sent
        {"Backspace is DEL",         NORMAL,  RAW_BACKSPACE, 0,               "\b",     "\x7f"},
        {"Shift-Backspace",          NORMAL,  RAW_BACKSPACE, SHIFT,           "\b",     "\x7f"},
        {"Control-Backspace is BS",  NORMAL,  RAW_BACKSPACE, CONTROL,         "\b",     "\b"},
        {"Alt-Backspace",            NORMAL,  RAW_BACKSPACE, ALT,             "\b",     "\e\x7f"},
        {"Control-Alt-Backspace",    NORMAL,  RAW_BACKSPACE, CONTROL | ALT,   "\b",     "\e\b"},
        {"Backspace, VT52",          VT52,    RAW_BACKSPACE, 0,               "\b",     "\x7f"},
        {"Enter is CR",              NORMAL,  RAW_ENTER,     0,               "\n",     "\r"},
        {"Enter, linefeed mode",     NEWLINE, RAW_ENTER,     0,               "\n",     "\r\n"},
        {"Shift-Enter",              NORMAL,  RAW_ENTER,     SHIFT,           "\n",     "\r"},
        {"Control-Enter",            NORMAL,  RAW_ENTER,     CONTROL,         "\n",     "\r"},
        {"Alt-Enter",                NORMAL,  RAW_ENTER,     ALT,             "\n",     "\e\r"},
        {"Tab",                      NORMAL,  RAW_TAB,       0,               "\t",     declined},
        {"Control-Tab",              NORMAL,  RAW_TAB,       CONTROL,         "\t",     declined},
        {"Shift-Tab",                NORMAL,  RAW_TAB,       SHIFT,           "\t",     "\e[Z"},
        {"Control-Shift-Tab",        NORMAL,  RAW_TAB,       CONTROL | SHIFT, "\t",     "\e[Z"},
        {"Alt-Shift-Tab",            NORMAL,  RAW_TAB,       ALT | SHIFT,     "\t",     "\e[Z"},
        {"Shift-Tab, VT52",          VT52,    RAW_TAB,       SHIFT,           "\t",     "\e[Z"},
        {"Alt-Tab",                  NORMAL,  RAW_TAB,       ALT,             "\t",     "\e\t"},
        {"Space",                    NORMAL,  RAW_SPACE,     0,               " ",      declined},
        {"Shift-Space",              NORMAL,  RAW_SPACE,     SHIFT,           " ",      declined},
        {"Control-Space is NUL",     NORMAL,  RAW_SPACE,     CONTROL,         " ",      "\0"s},
        {"Alt-Space",                NORMAL,  RAW_SPACE,     ALT,             " ",      "\e "},
        {"Control-Alt-Space",        NORMAL,  RAW_SPACE,     CONTROL | ALT,   " ",      "\e\0"s},
        {"Escape",                   NORMAL,  RAW_ESCAPE,    0,               "\e",     declined},
        {"Alt-Escape",               NORMAL,  RAW_ESCAPE,    ALT,             "\e",     "\e\e"},
    });
    // clang-format on
}

// Characters are the host's to type; Alt and Meta put an ESC before them.
TEST(XTermKeys, CharactersWithAltAndMeta)
{
    // One character, U+1F600, in four bytes of UTF-8. Alt must put a single ESC before the whole
    // of it, five bytes in all, and not one before each byte. It is a named string because the
    // table keeps just the pointer from c_str(), which must stay valid while runKeys reads it.
    const std::string emoji = "\xf0\x9f\x98\x80";
    // A hundred characters under one key press. The text is declined as a whole, not cut short and
    // sent in part, while the two characters "ab" are still accepted and sent after one ESC.
    const std::string tooLong(100, 'x');
    // clang-format off
    runKeys({
        // label                       modes   raw         mods           text                sent
        {"a",                          NORMAL, RAW_A,      0,             "a",                declined},
        {"Shift-a",                    NORMAL, RAW_A,      SHIFT,         "A",                declined},
        {"Control-a",                  NORMAL, RAW_A,      CONTROL,       "\x01",             declined},
        {"Alt-a",                      NORMAL, RAW_A,      ALT,           "a",                "\ea"},
        {"Alt-Shift-a",                NORMAL, RAW_A,      ALT | SHIFT,   "A",                "\eA"},
        {"Control-Alt-a",              NORMAL, RAW_A,      CONTROL | ALT, "\x01",             "\e\x01"},
        {"Meta-x",                     NORMAL, RAW_X,      META,          "x",                "\ex"},
        {"Alt-a, VT52",                VT52,   RAW_A,      ALT,           "a",                "\ea"},
        {"Alt with e acute",           NORMAL, RAW_NO_KEY, ALT,           "\xc3\xa9",         "\e\xc3\xa9"},
        {"Alt beyond the BMP",         NORMAL, RAW_NO_KEY, ALT,           emoji.c_str(),      "\e" + emoji},
        {"Alt with two characters",    NORMAL, RAW_NO_KEY, ALT,           "ab",               "\eab"},
        {"Alt with no text",           NORMAL, RAW_A,      ALT,           nullptr,            declined},
        {"Alt with empty text",        NORMAL, RAW_A,      ALT,           "",                 declined},
        {"Alt with a text no key types", NORMAL, RAW_NO_KEY, ALT,         tooLong.c_str(),    declined},
    });
    // clang-format on
}

// Keys that xterm sends nothing for, and codes without a key.
TEST(XTermKeys, KeysWithoutASequence)
{
    // The cases carry no text (nullptr), so there is nothing the ESC of Alt or Meta could be put
    // before, and the raw code alone has to lead to the refusal.
    std::vector<KeyCase> cases;
    // Eight codes with four sets of modifiers make 32 cases. The casts give the list a single
    // element type, which a braced list in a range-based for needs. The message's field can hold
    // any int32, so a negative code has to be declined just as an unassigned positive one.
    for (int32 raw : {int32(RAW_NONE), int32(RAW_PRINT), int32(RAW_SCROLL_LOCK), int32(RAW_PAUSE), int32(RAW_SYS_REQ),
                      int32(RAW_BREAK), int32(200), int32(-1)})
        for (int32 modifiers : {0, SHIFT, CONTROL, ALT | META})
            cases.push_back({"no sequence", NORMAL, raw, modifiers, nullptr, declined});
    // Each of these expects no calls at all, so a modifier held with such a key must not produce a
    // sequence either.
    runKeys(cases);
}

// The keypad as xterm has it on a PC keyboard: Num Lock makes its keys type
// digits and operators whatever the keypad mode; with Num Lock off the digit
// keys are the editing and cursor keys printed on them, and in application
// keypad mode Enter and the operators send SS3 and a letter.
TEST(XTermKeys, Keypad)
{
    // clang-format off
    runKeys({
        // label                            modes        raw            mods                text  sent
        {"7 with Num Lock",                 NORMAL,      RAW_PAD_7,     NUM,                "7",  declined},
        {"0 with Num Lock",                 KEYPAD,      RAW_PAD_0,     NUM,                "0",  declined},
        {". with Num Lock",                 KEYPAD,      RAW_PAD_DOT,   NUM,                ".",  declined},
        {"Control-1 with Num Lock",         NORMAL,      RAW_PAD_1,     NUM | CONTROL,      "1",  declined},
        {"Alt-1 with Num Lock",             KEYPAD,      RAW_PAD_1,     NUM | ALT,          "1",  declined},
        {"+ with Num Lock",                 KEYPAD,      RAW_PAD_PLUS,  NUM,                "+",  declined},
        {"Enter with Num Lock",             KEYPAD,      RAW_PAD_ENTER, NUM,                "\n", "\r"},
        {"7",                               NORMAL,      RAW_PAD_7,     0,                  "7",  "\e[H"},
        {"8",                               NORMAL,      RAW_PAD_8,     0,                  "8",  "\e[A"},
        {"9 is Page Up",                    NORMAL,      RAW_PAD_9,     0,                  "9",  "\e[5~"},
        {"4",                               NORMAL,      RAW_PAD_4,     0,                  "4",  "\e[D"},
        {"5 is Begin",                      NORMAL,      RAW_PAD_5,     0,                  "5",  "\e[E"},
        {"6",                               NORMAL,      RAW_PAD_6,     0,                  "6",  "\e[C"},
        {"1",                               NORMAL,      RAW_PAD_1,     0,                  "1",  "\e[F"},
        {"2",                               NORMAL,      RAW_PAD_2,     0,                  "2",  "\e[B"},
        {"3",                               NORMAL,      RAW_PAD_3,     0,                  "3",  "\e[6~"},
        {"0",                               NORMAL,      RAW_PAD_0,     0,                  "0",  "\e[2~"},
        {".",                               NORMAL,      RAW_PAD_DOT,   0,                  ".",  "\e[3~"},
        {"8, cursor keys",                  CURSOR_KEYS, RAW_PAD_8,     0,                  "8",  "\eOA"},
        {"5, cursor keys",                  CURSOR_KEYS, RAW_PAD_5,     0,                  "5",  "\eOE"},
        {"8, keypad mode",                  KEYPAD,      RAW_PAD_8,     0,                  "8",  "\e[A"},
        {"0, keypad mode",                  KEYPAD,      RAW_PAD_0,     0,                  "0",  "\e[2~"},
        // Shift makes Num Lock's digits keys again, and is their modifier;
        // Shift-9 is not the host's Shift-Page Up.
        {"Shift-8, Num Lock on",            NORMAL,      RAW_PAD_8,     NUM | SHIFT,        "8",  "\e[1;2A"},
        {"Shift-9, Num Lock on",            NORMAL,      RAW_PAD_9,     NUM | SHIFT,        "9",  "\e[5;2~"},
        {"Shift-0, Num Lock on",            KEYPAD,      RAW_PAD_0,     NUM | SHIFT,        "0",  "\e[2;2~"},
        {"Shift-8, Num Lock off",           NORMAL,      RAW_PAD_8,     SHIFT,              "8",  declined},
        {"Control-7",                       NORMAL,      RAW_PAD_7,     CONTROL,            "7",  "\e[1;5H"},
        {"Control-9",                       NORMAL,      RAW_PAD_9,     CONTROL,            "9",  "\e[5;5~"},
        {"Alt-5",                           NORMAL,      RAW_PAD_5,     ALT,                "5",  "\e[1;3E"},
        {"+",                               NORMAL,      RAW_PAD_PLUS,  0,                  "+",  declined},
        {"Alt-+",                           NORMAL,      RAW_PAD_PLUS,  ALT,                "+",  declined},
        {"Enter",                           NORMAL,      RAW_PAD_ENTER, 0,                  "\n", "\r"},
        {"Enter, linefeed mode",            NEWLINE,     RAW_PAD_ENTER, 0,                  "\n", "\r\n"},
        {"Alt-Enter",                       NORMAL,      RAW_PAD_ENTER, ALT,                "\n", "\e\r"},
        {"Enter, keypad mode",              KEYPAD,      RAW_PAD_ENTER, 0,                  "\n", "\eOM"},
        {"+, keypad mode",                  KEYPAD,      RAW_PAD_PLUS,  0,                  "+",  "\eOk"},
        {"-, keypad mode",                  KEYPAD,      RAW_PAD_MINUS, 0,                  "-",  "\eOm"},
        {"*, keypad mode",                  KEYPAD,      RAW_PAD_STAR,  0,                  "*",  "\eOj"},
        {"/, keypad mode",                  KEYPAD,      RAW_PAD_SLASH, 0,                  "/",  "\eOo"},
        {"Control-Enter, keypad mode",      KEYPAD,      RAW_PAD_ENTER, CONTROL,            "\n", "\eO5M"},
        {"Shift-Enter, keypad mode",        KEYPAD,      RAW_PAD_ENTER, SHIFT,              "\n", "\eO2M"},
        {"Alt-+, keypad mode",              KEYPAD,      RAW_PAD_PLUS,  ALT,                "+",  "\eO3k"},
        {"all four with -, keypad mode",    KEYPAD,      RAW_PAD_MINUS, CONTROL | ALT | SHIFT | META, "-", "\eO16m"},
        {"Enter, keypad mode, VT52",        KEYPAD | VT52, RAW_PAD_ENTER, 0,                "\n", "\e?M"},
        {"Control-Enter, keypad mode, VT52", KEYPAD | VT52, RAW_PAD_ENTER, CONTROL,         "\n", "\e?M"},
        {"+, keypad mode, VT52",            KEYPAD | VT52, RAW_PAD_PLUS, 0,                 "+",  "\e?k"},
        {"+, VT52",                         VT52,        RAW_PAD_PLUS,  0,                  "+",  declined},
    });
    // clang-format on
}

// EmuTTYKeyPress reached without a message: the key value alone decides.
TEST(XTermKeys, KeyValuesWithoutAMessage)
{
    // Has its own table and loop since the key is given by value here, with no raw code and no
    // text to fall back on.
    struct {
        uint32 modes;
        // Either one of the emulator's KEY_ values or a character's code point, which has to be
        // turned into UTF-8 after the ESC: 0xe9 becomes c3 a9 and 0x20ac becomes e2 82 ac. Zero,
        // negative numbers, INT_MAX and the surrogate 0xd800 are no characters, so Alt with them
        // is declined.
        int32 key;
        // Num Lock counts here as it does in a message: in keypad mode KEY_PAD_ENTER sends "\eOM"
        // without it and "\r" with it.
        int32 modifiers;
        std::optional<std::string> sent;
    } cases[] = {
        {NORMAL, TavEmulator::KEY_UP, CONTROL, "\e[1;5A"},
        {KEYPAD, TavEmulator::KEY_PAD_ENTER, 0, "\eOM"},
        {KEYPAD, TavEmulator::KEY_PAD_ENTER, NUM, "\r"},
        {NORMAL, TavEmulator::KEY_PAD_ENTER, 0, "\r"},
        {NORMAL, 0xe9, ALT, "\e\xc3\xa9"},
        {NORMAL, 0x20ac, META, "\e\xe2\x82\xac"},
        {NORMAL, 'a', ALT, "\ea"},
        {NORMAL, 'a', 0, declined},
        {NORMAL, 0, ALT, declined},
        {NORMAL, -1, ALT, declined},
        {NORMAL, INT_MIN, ALT, declined},
        {NORMAL, INT_MAX, ALT, declined},
        {NORMAL, 0xd800, ALT, declined},
        {NORMAL, TavEmulator::KEY_PRINT, 0, declined},
        {NORMAL, TavEmulator::KEY_NONE, ALT, declined},
        {NORMAL, TavEmulator::KEY_NONE + 1, 0, declined},
        {NORMAL, TavEmulator::KEY_KEYPAD | TavEmulator::KEY_UP, 0, declined},
        {NORMAL, 0x1ffff, 0, declined},
    };
    for (int32 level : {tavtest::XTERM256, tavtest::XTERM256_BASE}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("key 0x" + std::to_string(c.key) + " at " + tavtest::levelName(level));
            VT200Driver d(level);
            d.feed(modeSequences(c.modes));
            // As in runKeys, the calls made while setting the modes must not count as answers to
            // the key.
            d.clear();
            // The null first argument is the absent message. The return value has to agree with
            // the table: true where bytes are expected, false where the key is declined.
            EXPECT_EQ(d.emu().EmuTTYKeyPress(nullptr, c.key, c.modifiers), c.sent.has_value());
            // For a declined key value_or gives the empty string, so the same line checks that
            // nothing was sent.
            EXPECT_EQ(escapeBytes(d.term.sent), escapeBytes(c.sent.value_or("")));
            // An ESC and the character after it must go out in one call. The limit is "at most
            // one" because the declined rows share this check and have none.
            EXPECT_LE(d.term.answers.size(), 1u);
        }
    }
}

// The first image's xterm type keeps its own keys beside the new type's.
TEST(XTermKeys, TheFirstImageKeepsItsKeys)
{
    // Each row is one key press sent to both types, to show that the new key map did not replace
    // the older one. F1 is "\e[11~" at the first and "\eOP" at the second; Home, Control-Left,
    // Backspace and Alt-a are handled at the second alone.
    struct {
        int32 raw;
        int32 modifiers;
        const char* text;
        const char* first;  // at the XTERM level; nullptr: declined
        // No nullptr in this column: each key of the table is handled at this level.
        const char* xterm256;
    } cases[] = {
        {RAW_F1, 0, "", "\e[11~", "\eOP"},
        {RAW_F1, SHIFT, "", "\e[21~", "\e[1;2P"},
        {RAW_HOME, 0, "", nullptr, "\e[H"},
        {RAW_LEFT, CONTROL, "", nullptr, "\e[1;5D"},
        {RAW_BACKSPACE, 0, "\b", nullptr, "\x7f"},
        {RAW_A, ALT, "a", nullptr, "\ea"},
    };
    for (const auto& c : cases) {
        // The cast brings the TavVT200 enumerator to the type of the other element, so that the
        // braced list has one type.
        for (int32 level : {int32(TavVT200::LEVEL_XTERM), tavtest::XTERM256}) {
            // The level picks the column, and a nullptr in it stands for declined in both checks
            // below.
            const char* expected = level == tavtest::XTERM256 ? c.xterm256 : c.first;
            SCOPED_TRACE("raw " + std::to_string(c.raw) + " at " + tavtest::levelName(level));
            // No modes are set, so the keys meet the emulator as it starts, and a new one is made
            // for each level so that neither run can affect the other.
            VT200Driver d(level);
            BMessage msg(B_KEY_DOWN);
            msg.AddInt32("key", c.raw);
            msg.AddInt32("modifiers", c.modifiers);
            msg.AddString("bytes", c.text);
            // The same message goes through the same call at both levels, so a difference in the
            // result comes from the type alone.
            EXPECT_EQ(d.emu().EmulateToRemote(&msg), expected != nullptr);
            // A nullptr is turned into "" before it is compared, since a std::string cannot be
            // made from a null pointer; a declined key must then have sent nothing.
            EXPECT_EQ(escapeBytes(d.term.sent), escapeBytes(expected != nullptr ? expected : ""));
        }
    }
}
