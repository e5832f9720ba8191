// Mouse reports of the xterm-256color type: mouse and wheel messages in
// through EmulateToRemote, the reports out, for each tracking mode and both
// encodings, as Debian's xterm (patch 379) reports the same events. Every
// case runs with the terminal extension and without it, which report the
// same.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "VT200Driver.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

using namespace std::string_literals;
using tavtest::escapeBytes;
using tavtest::VT200Driver;

namespace {

const int32 LEFT = B_PRIMARY_MOUSE_BUTTON;
const int32 RIGHT = B_SECONDARY_MOUSE_BUTTON;
const int32 MIDDLE = B_TERTIARY_MOUSE_BUTTON;
const int32 SHIFT = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
const int32 CONTROL = B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
const int32 ALT = B_OPTION_KEY | B_LEFT_OPTION_KEY;
const int32 META = B_COMMAND_KEY | B_LEFT_COMMAND_KEY;

const int32 levels[] = {tavtest::XTERM256, tavtest::XTERM256_BASE};

// A point inside a cell: the recording terminal's cells are 8 by 16 view
// units.
BPoint cell(int32 row, int32 col, float dx = 1.0f)
{
    return BPoint(float(col) * 8.0f + dx, float(row) * 16.0f + 1.0f);
}

// An event of the platform: a mouse message, or a turn of the wheel (its
// steps in `buttons`).
struct Event {
    uint32 what;
    int32 row, col;
    int32 buttons = 0;  // held after the event; the wheel's steps
    int32 modifiers = 0;
    float dx = 1.0f;  // where in the cell, across
};

// Sends one event; the bytes it sent, nullopt when it was declined (which
// must leave the terminal untouched but for the queries of the position).
std::optional<std::string> send(VT200Driver& d, const Event& e)
{
    d.clear();
    BMessage msg(e.what);
    msg.AddPoint("where", cell(e.row, e.col, e.dx));
    msg.AddInt32("modifiers", e.modifiers);
    if (e.what == B_MOUSE_WHEEL_CHANGED)
        msg.AddInt32("be:wheel_delta_y", e.buttons);
    else
        msg.AddInt32("buttons", e.buttons);
    const bool handled = d.emu().EmulateToRemote(&msg);
    EXPECT_EQ(handled, !d.term.sent.empty());
    EXPECT_LE(d.term.answers.size(), 1u);
    EXPECT_EQ(d.term.calls(), handled ? "SendToRemote(\"" + escapeBytes(d.term.sent) + "\")\n" : "");
    if (!handled)
        return std::nullopt;
    return d.term.sent;
}

// The tracking modes, set the way the program sets them.
enum Tracking { NONE, X10, CLICKS, DRAGS, MOTION };

void setTracking(VT200Driver& d, Tracking tracking, bool sgr)
{
    static const TavVT200::OperatingMode mode_of[] = {TavVT200::MODE_COUNT, TavVT200::MITMRM, TavVT200::XTMMWM,
                                                      TavVT200::XTMBEM, TavVT200::XTMAEM};
    if (tracking != NONE)
        d.emu().modes[mode_of[tracking]] = true;
    d.emu().modes[TavVT200::XTMSGRM] = sgr;
}

const std::optional<std::string> none = std::nullopt;

// One script of events and, for each tracking mode, what each event sends.
struct ScriptRow {
    const char* label;
    Event event;
    std::optional<std::string> sent[5];  // by Tracking
};

void runScript(const std::vector<ScriptRow>& script, bool sgr)
{
    for (int32 level : levels) {
        for (Tracking tracking : {NONE, X10, CLICKS, DRAGS, MOTION}) {
            VT200Driver d(level);
            setTracking(d, tracking, sgr);
            for (const ScriptRow& row : script) {
                SCOPED_TRACE(std::string(row.label) + ", tracking " + std::to_string(tracking) +
                             (sgr ? ", SGR" : "") + " at " + tavtest::levelName(level));
                const std::optional<std::string> got = send(d, row.event);
                const std::optional<std::string>& want = row.sent[tracking];
                EXPECT_EQ(got.has_value(), want.has_value());
                EXPECT_EQ(escapeBytes(got.value_or("")), escapeBytes(want.value_or("")));
            }
        }
    }
}

// One event and what it sends ("(declined)" when it sends nothing), for a
// script in one mode.
struct Step {
    const char* label;
    Event event;
    const char* sent;
};

void runSteps(Tracking tracking, const std::vector<Step>& steps)
{
    for (int32 level : levels) {
        VT200Driver d(level);
        setTracking(d, tracking, true);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.label) + " at " + tavtest::levelName(level));
            EXPECT_EQ(escapeBytes(send(d, step.event).value_or("(declined)")), escapeBytes(step.sent));
        }
    }
}

}  // namespace

// Which events each mode reports: 9 presses alone, 1000 presses, releases
// and the wheel, 1002 also motion with a button held, 1003 all motion; in
// the X10 encoding, ESC [ M and the code, column and row, each plus 32.
TEST(XTermMouse, EventsByModeInTheX10Encoding)
{
    // clang-format off
    runScript({
        // label                         event                                  none  9                1000             1002             1003
        {"press left at the corner",     {B_MOUSE_DOWN,  0, 0, LEFT},           {none, "\e[M !!",       "\e[M !!",       "\e[M !!",       "\e[M !!"}},
        {"drag to the next column",      {B_MOUSE_MOVED, 0, 1, LEFT},           {none, none,            none,            "\e[M@\"!",      "\e[M@\"!"}},
        {"drag within that cell",        {B_MOUSE_MOVED, 0, 1, LEFT, 0, 6.0f},  {none, none,            none,            none,            none}},
        {"release",                      {B_MOUSE_UP,    0, 1, 0},              {none, none,            "\e[M#\"!",      "\e[M#\"!",      "\e[M#\"!"}},
        {"move without a button",        {B_MOUSE_MOVED, 1, 1, 0},              {none, none,            none,            none,            "\e[MC\"\""}},
        {"wheel up",                     {B_MOUSE_WHEEL_CHANGED, 1, 1, -1},     {none, none,            "\e[M`\"\"",     "\e[M`\"\"",     "\e[M`\"\""}},
        {"wheel down",                   {B_MOUSE_WHEEL_CHANGED, 1, 1, 1},      {none, none,            "\e[Ma\"\"",     "\e[Ma\"\"",     "\e[Ma\"\""}},
        {"press right",                  {B_MOUSE_DOWN,  2, 3, RIGHT},          {none, "\e[M\"$#",      "\e[M\"$#",      "\e[M\"$#",      "\e[M\"$#"}},
        {"drag with the right",          {B_MOUSE_MOVED, 2, 4, RIGHT},          {none, none,            none,            "\e[MB%#",       "\e[MB%#"}},
        {"release right",                {B_MOUSE_UP,    2, 4, 0},              {none, none,            "\e[M#%#",       "\e[M#%#",       "\e[M#%#"}},
        {"press middle",                 {B_MOUSE_DOWN,  0, 0, MIDDLE},         {none, "\e[M!!!",       "\e[M!!!",       "\e[M!!!",       "\e[M!!!"}},
        {"release middle",               {B_MOUSE_UP,    0, 0, 0},              {none, none,            "\e[M#!!",       "\e[M#!!",       "\e[M#!!"}},
    }, false);
    // clang-format on
}

// The SGR encoding: CSI < code ; column ; row, M for a press or motion and m
// for a release, which names its button.
TEST(XTermMouse, EventsByModeInTheSgrEncoding)
{
    // clang-format off
    runScript({
        // label                         event                                  none  9                 1000              1002              1003
        {"press left at the corner",     {B_MOUSE_DOWN,  0, 0, LEFT},           {none, "\e[<0;1;1M",     "\e[<0;1;1M",     "\e[<0;1;1M",     "\e[<0;1;1M"}},
        {"drag to the next column",      {B_MOUSE_MOVED, 0, 1, LEFT},           {none, none,             none,             "\e[<32;2;1M",    "\e[<32;2;1M"}},
        {"drag within that cell",        {B_MOUSE_MOVED, 0, 1, LEFT, 0, 6.0f},  {none, none,             none,             none,             none}},
        {"release",                      {B_MOUSE_UP,    0, 1, 0},              {none, none,             "\e[<0;2;1m",     "\e[<0;2;1m",     "\e[<0;2;1m"}},
        {"move without a button",        {B_MOUSE_MOVED, 1, 1, 0},              {none, none,             none,             none,             "\e[<35;2;2M"}},
        {"wheel up",                     {B_MOUSE_WHEEL_CHANGED, 1, 1, -1},     {none, none,             "\e[<64;2;2M",    "\e[<64;2;2M",    "\e[<64;2;2M"}},
        {"wheel down",                   {B_MOUSE_WHEEL_CHANGED, 1, 1, 1},      {none, none,             "\e[<65;2;2M",    "\e[<65;2;2M",    "\e[<65;2;2M"}},
        {"press right",                  {B_MOUSE_DOWN,  2, 3, RIGHT},          {none, "\e[<2;4;3M",     "\e[<2;4;3M",     "\e[<2;4;3M",     "\e[<2;4;3M"}},
        {"drag with the right",          {B_MOUSE_MOVED, 2, 4, RIGHT},          {none, none,             none,             "\e[<34;5;3M",    "\e[<34;5;3M"}},
        {"release right",                {B_MOUSE_UP,    2, 4, 0},              {none, none,             "\e[<2;5;3m",     "\e[<2;5;3m",     "\e[<2;5;3m"}},
        {"press middle",                 {B_MOUSE_DOWN,  0, 0, MIDDLE},         {none, "\e[<1;1;1M",     "\e[<1;1;1M",     "\e[<1;1;1M",     "\e[<1;1;1M"}},
        {"release middle",               {B_MOUSE_UP,    0, 0, 0},              {none, none,             "\e[<1;1;1m",     "\e[<1;1;1m",     "\e[<1;1;1m"}},
    }, true);
    // clang-format on
}

// Alt and Meta add 8 to the code, Control 16; the X10 mode reports none of
// them. Shift belongs to the host: nothing with Shift held is reported.
TEST(XTermMouse, Modifiers)
{
    // clang-format off
    runScript({
        // label                       event                                                  none  9             1000          1002          1003
        {"Alt-press",                  {B_MOUSE_DOWN,  0, 0, LEFT, ALT},                      {none, "\e[M !!",    "\e[M(!!",    "\e[M(!!",    "\e[M(!!"}},
        {"Alt-release",                {B_MOUSE_UP,    0, 0, 0, ALT},                         {none, none,         "\e[M+!!",    "\e[M+!!",    "\e[M+!!"}},
        {"Meta-press",                 {B_MOUSE_DOWN,  0, 0, LEFT, META},                     {none, "\e[M !!",    "\e[M(!!",    "\e[M(!!",    "\e[M(!!"}},
        {"Control-press",              {B_MOUSE_DOWN,  0, 0, LEFT, CONTROL},                  {none, "\e[M !!",    "\e[M0!!",    "\e[M0!!",    "\e[M0!!"}},
        {"Control-Alt-drag",           {B_MOUSE_MOVED, 0, 1, LEFT, CONTROL | ALT},            {none, none,         none,         "\e[MX\"!",   "\e[MX\"!"}},
        {"Control-release",            {B_MOUSE_UP,    0, 1, 0, CONTROL},                     {none, none,         "\e[M3\"!",   "\e[M3\"!",   "\e[M3\"!"}},
        {"Control-wheel up",           {B_MOUSE_WHEEL_CHANGED, 0, 1, -1, CONTROL},            {none, none,         "\e[Mp\"!",   "\e[Mp\"!",   "\e[Mp\"!"}},
        {"Alt-wheel down",             {B_MOUSE_WHEEL_CHANGED, 0, 1, 1, ALT},                 {none, none,         "\e[Mi\"!",   "\e[Mi\"!",   "\e[Mi\"!"}},
        {"Alt-move",                   {B_MOUSE_MOVED, 3, 3, 0, ALT},                         {none, none,         none,         none,         "\e[MK$$"}},
        {"locks are no modifiers",     {B_MOUSE_DOWN,  0, 0, LEFT, B_CAPS_LOCK | B_NUM_LOCK}, {none, "\e[M !!",    "\e[M !!",    "\e[M !!",    "\e[M !!"}},
        {"release after it",           {B_MOUSE_UP,    0, 0, 0},                              {none, none,         "\e[M#!!",    "\e[M#!!",    "\e[M#!!"}},
        {"Shift-press",                {B_MOUSE_DOWN,  4, 4, LEFT, SHIFT},                    {none, none,         none,         none,         none}},
        {"Shift-drag",                 {B_MOUSE_MOVED, 4, 5, LEFT, SHIFT},                    {none, none,         none,         none,         none}},
        {"Shift-release",              {B_MOUSE_UP,    4, 5, 0, SHIFT | CONTROL},             {none, none,         none,         none,         none}},
        {"Shift-move",                 {B_MOUSE_MOVED, 5, 5, 0, SHIFT},                       {none, none,         none,         none,         none}},
        {"Shift-wheel",                {B_MOUSE_WHEEL_CHANGED, 5, 5, -1, SHIFT},              {none, none,         none,         none,         none}},
    }, false);
    // clang-format on
}

// Positions: the pointer's cell is kept to the screen; the X10 encoding
// sends the cells from column or row 223 on (0-based) as the byte 0, as
// xterm does, and the SGR encoding any of them.
TEST(XTermMouse, Cells)
{
    struct Case {
        int32 row, col;
        float x, y;  // a view position instead, when not NaN
        std::string x10;
        std::string sgr;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {4, 9, nan, nan, "\e[M *%", "\e[<0;10;5M"},
        {0, 94, nan, nan, "\e[M \x7f!", "\e[<0;95;1M"},
        {0, 95, nan, nan, "\e[M \x80!", "\e[<0;96;1M"},
        {0, 222, nan, nan, "\e[M \xff!", "\e[<0;223;1M"},
        {0, 223, nan, nan, "\e[M \0!"s, "\e[<0;224;1M"},
        {222, 300, nan, nan, "\e[M \0\xff"s, "\e[<0;301;223M"},
        {299, 399, nan, nan, "\e[M \0\0"s, "\e[<0;400;300M"},
        // Off the screen: its nearest cell.
        {0, 0, -8.0f, -16.0f, "\e[M !!", "\e[<0;1;1M"},
        {0, 0, 1e9f, 1e9f, "\e[M \0\0"s, "\e[<0;400;300M"},
        {0, 0, -inf, inf, "\e[M !\0"s, "\e[<0;1;300M"},
        {0, 0, nan, 1.0f, "\e[M !!", "\e[<0;1;1M"},
    };
    for (int32 level : levels) {
        for (bool sgr : {false, true}) {
            VT200Driver d(level);
            d.term.setSize(300, 400);
            setTracking(d, CLICKS, sgr);
            for (const Case& c : cases) {
                SCOPED_TRACE("row " + std::to_string(c.row) + " col " + std::to_string(c.col) + " x " +
                             std::to_string(c.x) + (sgr ? " SGR" : " X10") + " at " + tavtest::levelName(level));
                d.clear();
                BMessage msg(B_MOUSE_DOWN);
                msg.AddPoint("where", std::isnan(c.x) && std::isnan(c.y) ? cell(c.row, c.col) : BPoint(c.x, c.y));
                msg.AddInt32("buttons", LEFT);
                EXPECT_TRUE(d.emu().EmulateToRemote(&msg));
                const std::string& want = sgr ? c.sgr : c.x10;
                EXPECT_EQ(escapeBytes(d.term.sent), escapeBytes(want));
            }
        }
    }
}

// In the X10 encoding the cells from 223 on are one: motion among them is
// not reported, as in xterm; the SGR encoding tells each.
TEST(XTermMouse, MotionPastTheX10Limit)
{
    for (int32 level : levels) {
        for (bool sgr : {false, true}) {
            SCOPED_TRACE(std::string(sgr ? "SGR" : "X10") + " at " + tavtest::levelName(level));
            VT200Driver d(level);
            d.term.setSize(30, 300);
            setTracking(d, DRAGS, sgr);
            EXPECT_EQ(send(d, {B_MOUSE_DOWN, 5, 224, LEFT}), sgr ? "\e[<0;225;6M" : "\e[M \0&"s);
            EXPECT_EQ(send(d, {B_MOUSE_MOVED, 5, 226, LEFT}), sgr ? std::optional<std::string>("\e[<32;227;6M") : none);
            EXPECT_EQ(send(d, {B_MOUSE_MOVED, 5, 220, LEFT}), sgr ? "\e[<32;221;6M" : "\e[M@\xfd&");
        }
    }
}

// The buttons held, followed from the messages: a press names the button
// that went down, a release the one that came up, motion the first held.
TEST(XTermMouse, ButtonsHeldTogether)
{
    // clang-format off
    runSteps(MOTION, {
        // Each message holds the buttons down after it.
        {"press left",                   {B_MOUSE_DOWN,  0, 0, LEFT},          "\e[<0;1;1M"},
        {"and right",                    {B_MOUSE_DOWN,  0, 0, LEFT | RIGHT},  "\e[<2;1;1M"},
        {"move with both",               {B_MOUSE_MOVED, 1, 0, LEFT | RIGHT},  "\e[<32;1;2M"},
        {"let the left go",              {B_MOUSE_UP,    1, 0, RIGHT},         "\e[<0;1;2m"},
        {"move with the right",          {B_MOUSE_MOVED, 2, 0, RIGHT},         "\e[<34;1;3M"},
        {"let it go",                    {B_MOUSE_UP,    2, 0, 0},             "\e[<2;1;3m"},
        {"move without",                 {B_MOUSE_MOVED, 3, 0, 0},             "\e[<35;1;4M"},
        // A message that names the button that changed.
        {"press middle, naming it",      {B_MOUSE_DOWN,  3, 0, MIDDLE},        "\e[<1;1;4M"},
        {"let it go, naming it",         {B_MOUSE_UP,    3, 0, MIDDLE},        "\e[<1;1;4m"},
        {"press right, naming it",       {B_MOUSE_DOWN,  3, 1, RIGHT},         "\e[<2;2;4M"},
        {"move, no longer naming it",    {B_MOUSE_MOVED, 3, 2, 0},             "\e[<35;3;4M"},
        // A message that names none: the left button.
        {"press, no button",             {B_MOUSE_DOWN,  3, 1, 0},             "\e[<0;2;4M"},
        {"release, no button",           {B_MOUSE_UP,    3, 1, 0},             "\e[<0;2;4m"},
    });
    // clang-format on
}

// The buttons are followed while no mode is set, so that a mode set during
// a drag reports it.
TEST(XTermMouse, ButtonsFollowedWithoutAMode)
{
    for (int32 level : levels) {
        SCOPED_TRACE(tavtest::levelName(level));
        VT200Driver d(level);
        EXPECT_EQ(send(d, {B_MOUSE_DOWN, 0, 0, RIGHT}), none);
        setTracking(d, DRAGS, true);
        EXPECT_EQ(send(d, {B_MOUSE_MOVED, 0, 1, RIGHT}), "\e[<34;2;1M");
        EXPECT_EQ(send(d, {B_MOUSE_UP, 0, 1, 0}), "\e[<2;2;1m");
    }
}

// A turn of the wheel: one report per step, all in one SendToRemote call,
// at most eight at once; no report without a mode, in the X10 mode or
// with Shift, where the wheel scrolls the host's history.
TEST(XTermMouse, Wheel)
{
    const std::string up = "\e[<64;3;2M", down = "\e[<65;3;2M";
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; i++)
            out += s;
        return out;
    };
    struct Case {
        Tracking tracking;
        int32 delta;
        int32 modifiers;
        std::optional<std::string> sent;
    };
    const Case cases[] = {
        {CLICKS, -1, 0, up},
        {CLICKS, 1, 0, down},
        {CLICKS, 3, 0, times(down, 3)},
        {DRAGS, -8, 0, times(up, 8)},
        {MOTION, -100, 0, times(up, 8)},
        {CLICKS, INT_MIN, 0, times(up, 8)},
        {CLICKS, INT_MAX, 0, times(down, 8)},
        {CLICKS, 0, 0, none},
        {CLICKS, -1, SHIFT, none},
        {X10, -1, 0, none},
        {NONE, -1, 0, none},
    };
    for (int32 level : levels) {
        for (const Case& c : cases) {
            SCOPED_TRACE("delta " + std::to_string(c.delta) + " tracking " + std::to_string(c.tracking) + " at " +
                         tavtest::levelName(level));
            VT200Driver d(level);
            setTracking(d, c.tracking, true);
            EXPECT_EQ(send(d, {B_MOUSE_WHEEL_CHANGED, 1, 2, c.delta, c.modifiers}), c.sent);
        }
    }

    // A message without a position is at the top left corner.
    VT200Driver d(tavtest::XTERM256);
    setTracking(d, CLICKS, true);
    BMessage msg(B_MOUSE_WHEEL_CHANGED);
    msg.AddInt32("be:wheel_delta_y", -1);
    EXPECT_TRUE(d.emu().EmulateToRemote(&msg));
    EXPECT_EQ(d.term.sent, "\e[<64;1;1M");
}

// Motion is reported when the pointer enters another cell than the last
// report's, whatever that report was.
TEST(XTermMouse, MotionOnlyWhenTheCellChanges)
{
    // clang-format off
    runSteps(MOTION, {
        {"move",                    {B_MOUSE_MOVED, 3, 3, 0},              "\e[<35;4;4M"},
        {"within the cell",         {B_MOUSE_MOVED, 3, 3, 0, 0, 7.0f},     "(declined)"},
        {"press there",             {B_MOUSE_DOWN,  3, 3, LEFT},           "\e[<0;4;4M"},
        {"drag within the cell",    {B_MOUSE_MOVED, 3, 3, LEFT, 0, 4.0f},  "(declined)"},
        {"drag out",                {B_MOUSE_MOVED, 3, 4, LEFT},           "\e[<32;5;4M"},
        {"release",                 {B_MOUSE_UP,    3, 4, 0},              "\e[<0;5;4m"},
        {"move within it",          {B_MOUSE_MOVED, 3, 4, 0, 0, 2.0f},     "(declined)"},
        {"back",                    {B_MOUSE_MOVED, 3, 3, 0},              "\e[<35;4;4M"},
        {"wheel there",             {B_MOUSE_WHEEL_CHANGED, 3, 3, 1},      "\e[<65;4;4M"},
        {"and within",              {B_MOUSE_MOVED, 3, 3, 0, 0, 5.0f},     "(declined)"},
    });
    // clang-format on
}

// Should a restore leave several tracking modes set, the one that reports
// most decides; 1001 reports as 1000.
TEST(XTermMouse, SeveralModesSet)
{
    for (int32 level : levels) {
        SCOPED_TRACE(tavtest::levelName(level));
        VT200Driver d(level);
        d.emu().modes[TavVT200::MITMRM] = true;
        d.emu().modes[TavVT200::XTMMWM] = true;
        EXPECT_EQ(send(d, {B_MOUSE_DOWN, 0, 0, LEFT}), "\e[M !!");
        EXPECT_EQ(send(d, {B_MOUSE_UP, 0, 0, 0}), "\e[M#!!");
        EXPECT_EQ(send(d, {B_MOUSE_MOVED, 0, 1, 0}), none);
        d.emu().modes[TavVT200::XTMAEM] = true;
        EXPECT_EQ(send(d, {B_MOUSE_MOVED, 0, 2, 0}), "\e[MC#!");

        VT200Driver h(level);
        h.emu().modes[TavVT200::XTMHMRM] = true;
        EXPECT_EQ(send(h, {B_MOUSE_DOWN, 0, 0, RIGHT}), "\e[M\"!!");
        EXPECT_EQ(send(h, {B_MOUSE_UP, 0, 0, 0}), "\e[M#!!");
    }
}

// The first image's types report as before: moving the mouse sends nothing,
// and neither does the wheel, whatever the modes.
TEST(XTermMouse, TheFirstImageKeepsItsReports)
{
    for (int32 level : {int32(TavVT200::LEVEL_XTERM), int32(TavVT200::LEVEL_VT220)}) {
        SCOPED_TRACE(tavtest::levelName(level));
        VT200Driver d(level);
        d.feed("\e[?1000h");
        for (TavVT200::OperatingMode mode : {TavVT200::XTMBEM, TavVT200::XTMAEM, TavVT200::XTMSGRM})
            d.emu().modes[mode] = true;
        EXPECT_EQ(send(d, {B_MOUSE_DOWN, 0, 0, LEFT, ALT}), "\e[M\"!!");
        EXPECT_EQ(send(d, {B_MOUSE_MOVED, 0, 1, LEFT}), none);
        EXPECT_EQ(send(d, {B_MOUSE_MOVED, 1, 1, 0}), none);
        EXPECT_EQ(send(d, {B_MOUSE_WHEEL_CHANGED, 1, 1, -1}), none);
        EXPECT_EQ(send(d, {B_MOUSE_UP, 0, 300, 0}), "\e[M#M!");  // the column wraps, as before
    }
}
