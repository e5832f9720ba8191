#include <cstddef>
#include <cstdint>

#include "platform/Debug.h"
#include "vt200/Diagnostics.h"
#include "vt200/TavVT200.h"

namespace {

// What an ESC final byte does. The VT52 command set (DECANM reset) reuses
// the same finals with other meanings in a few rows, and the xterm-256color
// profile in ANSI mode has a column of its own: the character-set shifts
// and SOS, and none of the VT52 commands that the 8-bit terminals also take
// in ANSI mode, which xterm ignores there.
enum EscAction : uint8 {
    UNKNOWN,    // reported as unrecognised
    IGNORED,    // accepted, nothing happens
    SAVE,       // DECSC
    RESTORE,    // DECRC
    ANSI_MODE,  // enter ANSI mode
    KEYPAD_APP, // DECKPAM
    KEYPAD_NUM, // DECKPNM
    UP,
    DOWN,
    RIGHT,
    LEFT,
    INDEX,      // IND
    NEXT_LINE,  // NEL
    TAB_SET,    // HTS
    HOME,
    REVERSE,    // RI
    ERASE_SCREEN_END,
    ERASE_LINE_END,
    OPEN_DCS,
    VT52_ADDRESS,
    IDENTIFY,
    OPEN_CSI,
    STRING_END, // ST
    OPEN_OSC,
    OPEN_PM,
    OPEN_APC,
    HARD_RESET, // RIS
    SINGLE_SHIFT_2,
    SINGLE_SHIFT_3,
    LOCK_SHIFT_2,   // LS2: G2 into GL
    LOCK_SHIFT_3,   // LS3
    LOCK_SHIFT_1R,  // LS1R: G1 into GR
    LOCK_SHIFT_2R,
    LOCK_SHIFT_3R,
    OPEN_SOS,       // start of string
    START_GUARDED,  // SPA: the text that follows is protected
    END_GUARDED,    // EPA
};

struct EscRow {
    uchar final;
    EscAction ansi;
    EscAction vt52;
    EscAction xterm256;  // the xterm-256color profile in ANSI mode
};

constexpr EscRow esc_table[] = {
    // final  ANSI mode          VT52 mode          xterm-256color
    {  '7',   SAVE,              SAVE,              SAVE              },
    {  '8',   RESTORE,           RESTORE,           RESTORE           },
    {  '<',   ANSI_MODE,         ANSI_MODE,         ANSI_MODE         },
    {  '=',   KEYPAD_APP,        KEYPAD_APP,        KEYPAD_APP        },
    {  '>',   KEYPAD_NUM,        KEYPAD_NUM,        KEYPAD_NUM        },
    {  'A',   UP,                UP,                IGNORED           },
    {  'B',   DOWN,              DOWN,              IGNORED           },
    {  'C',   RIGHT,             RIGHT,             IGNORED           },
    {  'D',   INDEX,             LEFT,              INDEX             },
    {  'E',   NEXT_LINE,         NEXT_LINE,         NEXT_LINE         },
    {  'H',   TAB_SET,           HOME,              TAB_SET           },
    {  'I',   IGNORED,           REVERSE,           IGNORED           },
    {  'J',   ERASE_SCREEN_END,  ERASE_SCREEN_END,  IGNORED           },
    {  'K',   IGNORED,           ERASE_LINE_END,    IGNORED           },
    {  'M',   REVERSE,           REVERSE,           REVERSE           },
    {  'P',   OPEN_DCS,          OPEN_DCS,          OPEN_DCS          },
    {  'Y',   VT52_ADDRESS,      VT52_ADDRESS,      IGNORED           },
    {  'Z',   IDENTIFY,          IDENTIFY,          IDENTIFY          },
    {  '[',   OPEN_CSI,          OPEN_CSI,          OPEN_CSI          },
    {  '\\',  STRING_END,        STRING_END,        STRING_END        },
    {  ']',   OPEN_OSC,          IGNORED,           OPEN_OSC          },
    {  '^',   OPEN_PM,           OPEN_PM,           OPEN_PM           },
    {  '_',   OPEN_APC,          IGNORED,           OPEN_APC          },
    {  'c',   HARD_RESET,        HARD_RESET,        HARD_RESET        },
    // SS2, SS3 and the other character-set and guarded-area controls.
    {  ' ',   IGNORED,           IGNORED,           IGNORED           },
    {  'L',   IGNORED,           IGNORED,           IGNORED           },
    {  'N',   IGNORED,           IGNORED,           SINGLE_SHIFT_2    },
    {  'O',   IGNORED,           IGNORED,           SINGLE_SHIFT_3    },
    {  'V',   IGNORED,           IGNORED,           START_GUARDED     },
    {  'W',   IGNORED,           IGNORED,           END_GUARDED       },
    {  'X',   IGNORED,           IGNORED,           OPEN_SOS          },
    {  'n',   UNKNOWN,           UNKNOWN,           LOCK_SHIFT_2      },
    {  'o',   UNKNOWN,           UNKNOWN,           LOCK_SHIFT_3      },
    {  '|',   UNKNOWN,           UNKNOWN,           LOCK_SHIFT_3R     },
    {  '}',   UNKNOWN,           UNKNOWN,           LOCK_SHIFT_2R     },
    {  '~',   UNKNOWN,           UNKNOWN,           LOCK_SHIFT_1R     },
};

// The rows of esc_table by final byte, built once at compile time so that
// a lookup is one index whatever the table's order.
struct EscIndex {
    uint8 row[256];
    constexpr EscIndex() : row()
    {
        for (int i = 0; i < 256; i++)
            row[i] = 0xff;
        for (size_t r = 0; r < sizeof esc_table / sizeof esc_table[0]; r++)
            row[esc_table[r].final] = uint8(r);
    }
};
constexpr EscIndex esc_index;

EscAction esc_action(uchar final, bool vt52, bool xterm256)
{
    const uint8 r = esc_index.row[final];
    if (r == 0xff)
        return UNKNOWN;
    if (vt52)
        return esc_table[r].vt52;
    return xterm256 ? esc_table[r].xterm256 : esc_table[r].ansi;
}

}  // namespace

void TavVT200::doESC(Command& cmd)
{
    if (cmd.inter_count > 0) {
        // Double-height and double-width lines are accepted but not drawn.
        if (cmd.inter_count == 1 && cmd.intermediates[0] == '#' && cmd.terminator >= '3' && cmd.terminator <= '6')
            return;
        // DECALN, the screen alignment pattern, in the xterm-256color profile.
        if (xterm256() && cmd.inter_count == 1 && cmd.intermediates[0] == '#' && cmd.terminator == '8') {
            screen_alignment();
            return;
        }
        // The character-set designations and the like, in that profile.
        if (xterm256() && modes[DECANM] && xterm_escape(cmd))
            return;
    }
    const EscAction action =
        cmd.inter_count > 0 ? UNKNOWN : esc_action(cmd.terminator, !modes[DECANM], xterm256());

    // The actions that place the cursor or change the screen end the
    // terminal's deferred wrap, and with it the column insert mode counts
    // on: each such case forgets the column first, a store on a path the
    // jump on the action takes anyway, so the other actions pay nothing.
    int32 row = 0, col = 0;
    switch (action) {
        case IGNORED:
            break;
        case SAVE:
            if (xterm256()) {
                save_cursor();
                break;
            }
            terminal->GetCursor(&saved_row, &saved_col);
            saved_style = terminal->CurrentStyle();
            break;
        case RESTORE:
            insert_column = INSERT_ASK;
            if (xterm256()) {
                restore_cursor();
                break;
            }
            terminal->SetCursor(saved_row, saved_col);
            terminal->SetStyle(uint16(saved_style));
            break;
        case ANSI_MODE:
            doMode(DECANM, MODE_SET);
            break;
        case KEYPAD_APP:
            doMode(DECKPAM, MODE_SET);
            break;
        case KEYPAD_NUM:
            doMode(DECKPAM, MODE_RESET);
            break;
        case UP:
            insert_column = INSERT_ASK;
            terminal->GetCursor(&row, &col);
            terminal->SetCursor(row > 0 ? row - 1 : 0, col);
            break;
        case DOWN:
        {
            insert_column = INSERT_ASK;
            int32 rows = 0;
            terminal->GetCursor(&row, &col);
            terminal->GetScreenSize(&rows, nullptr);
            if (row < INT32_MAX)
                row++;
            if (row >= rows)
                row = rows > INT32_MIN ? rows - 1 : rows;
            terminal->SetCursor(row, col);
            break;
        }
        case RIGHT:
        {
            insert_column = INSERT_ASK;
            int32 cols = 0;
            terminal->GetCursor(&row, &col);
            terminal->GetScreenSize(nullptr, &cols);
            if (col < INT32_MAX)
                col++;
            if (col >= cols)
                col = cols > INT32_MIN ? cols - 1 : cols;
            terminal->SetCursor(row, col);
            break;
        }
        case LEFT:
            insert_column = INSERT_ASK;
            terminal->GetCursor(&row, &col);
            terminal->SetCursor(row, col > 0 ? col - 1 : 0);
            break;
        case INDEX:
        case NEXT_LINE:
        {
            insert_column = INSERT_ASK;
            if (xterm256()) {
                xterm_index(action == NEXT_LINE);
                break;
            }
            int32 bottom = 0;
            terminal->GetCursor(&row, &col);
            terminal->GetScrollRegion(nullptr, &bottom, nullptr, nullptr);
            if (row < bottom)
                row++;
            else
                terminal->ScrollRegion(-1);
            terminal->SetCursor(row, action == NEXT_LINE ? 0 : col);
            break;
        }
        case REVERSE:
        {
            insert_column = INSERT_ASK;
            if (xterm256()) {
                xterm_reverse_index();
                break;
            }
            int32 top = 0;
            terminal->GetCursor(&row, &col);
            terminal->GetScrollRegion(&top, nullptr, nullptr, nullptr);
            if (row > top)
                row--;
            else
                terminal->ScrollRegion(1);
            terminal->SetCursor(row, col);
            break;
        }
        case TAB_SET:
            terminal->GetCursor(nullptr, &col);
            if (col >= 0 && col <= 511)
                tab_stops[col] = true;
            break;
        case HOME:
            insert_column = INSERT_ASK;
            terminal->SetCursor(0, 0);
            break;
        case ERASE_SCREEN_END:
            insert_column = INSERT_ASK;
            terminal->EraseToScreenEnd(' ', erase_style());
            break;
        case ERASE_LINE_END:
            insert_column = INSERT_ASK;
            terminal->EraseToLineEnd(' ', erase_style());
            break;
        case VT52_ADDRESS:
            insert_column = INSERT_ASK;
            state = STATE_VT52_ROW;
            break;
        case IDENTIFY:
            sendDA(DA_IDENTIFY);
            break;
        case OPEN_CSI:
            open_sequence(STATE_CSI, Command::TYPE_CSI);
            break;
        case OPEN_DCS:
            open_sequence(STATE_DCS_PARAMS, Command::TYPE_DCS);
            break;
        case OPEN_OSC:
            open_sequence(STATE_OSC_PARAMS, Command::TYPE_OSC);
            break;
        case OPEN_PM:
            open_sequence(STATE_PM_PARAMS, Command::TYPE_PM);
            break;
        case OPEN_APC:
            open_sequence(STATE_APC_PARAMS, Command::TYPE_APC);
            break;
        case STRING_END:
            if (state != STATE_STRING) {
                _debugWrite("TavVT200: String terminator outside of string.\n");
                break;
            }
            switch (command.type) {
                case Command::TYPE_DCS: doDCS(command); break;
                case Command::TYPE_OSC: doOSC(command); break;
                case Command::TYPE_PM:  doPM(command);  break;
                case Command::TYPE_APC: doAPC(command); break;
                default:
                    // SOS in the xterm-256color profile, whose text xterm,
                    // too, reads no further.
                    if (command.type == Command::TYPE_NONE && xterm256())
                        break;
                    _debugPrintf("TavVT200: Unknown state at string terminator.\n");
                    break;
            }
            command.init();
            state = STATE_GROUND;
            break;
        case HARD_RESET:
            insert_column = INSERT_ASK;
            if (state != STATE_GROUND)
                command.init();
            state = STATE_GROUND;
            Reset(true);
            break;
        case SINGLE_SHIFT_2:
            charsets.single_shift = 2;
            break;
        case SINGLE_SHIFT_3:
            charsets.single_shift = 3;
            break;
        case LOCK_SHIFT_2:
            lock_shift(2);
            break;
        case LOCK_SHIFT_3:
            lock_shift(3);
            break;
        case LOCK_SHIFT_1R:
            charsets.gr = 1;
            break;
        case LOCK_SHIFT_2R:
            charsets.gr = 2;
            break;
        case LOCK_SHIFT_3R:
            charsets.gr = 3;
            break;
        case START_GUARDED:
        case END_GUARDED:
            guarded_area(action == START_GUARDED);
            break;
        case OPEN_SOS:
            // A string with nothing to collect: its text is passed over up
            // to its terminator, as the other strings' is.
            open_sequence(STATE_STRING, Command::TYPE_NONE);
            break;
        case UNKNOWN:
        {
            // DECBI and DECFI, in the xterm-256color profile.
            if (xterm256() && cmd.inter_count == 0 && modes[DECANM] && (cmd.terminator == '6' || cmd.terminator == '9')) {
                column_index(cmd.terminator == '6');
                break;
            }
            cmd.type = Command::TYPE_ESC;
            ReportSequence("TavVT200: Unknown ESC \"", cmd, "\"\n");
            break;
        }
    }
}
