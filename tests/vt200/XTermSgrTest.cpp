// SGR of the xterm-256color type: every code, the extended colours in their
// semicolon and colon forms, the ill-formed ones as xterm reads them, and
// the pen handed over once per sequence: whole through the extension, or as
// the nearest base style and eight colours without it.
#include <gtest/gtest.h>

#include <string>

#include "VT200Driver.h"

namespace {

using tavtest::SequenceCase;
using tavtest::XTERM256;
using tavtest::XTERM256_BASE;

// CSI params m with the extension, after the bytes of `before`.
SequenceCase pen(const std::string& label, const std::string& params, const std::string& shown,
                 const std::string& before = "")
{
    return {.label = label,
            .level = XTERM256,
            .bytes = "\e[" + params + "m",
            .calls = "SetPen(" + shown + ")\n",
            .start = {.before = before}};
}

class XTermSgrCase : public tavtest::SequenceTest {};

TEST_P(XTermSgrCase, Run)
{
    tavtest::runSequence(GetParam());
}

const std::string all_on = "\e[1;2;3;4;5;7;8;9;53m";

// clang-format off
const SequenceCase code_cases[] = {
    //  label                          params      the pen it makes                                before
    pen("no parameters",               "",         "plain",                                        "\e[1;31;42m"),
    pen("0",                           "0",        "plain",                                        "\e[1;31;42;58;5;3m"),
    pen("bold",                        "1",        "bold"),
    pen("faint",                       "2",        "faint"),
    pen("italic",                      "3",        "italic"),
    pen("underline",                   "4",        "underline"),
    pen("blink",                       "5",        "blink"),
    pen("rapid blink is blink",        "6",        "blink"),
    pen("inverse",                     "7",        "inverse"),
    pen("invisible",                   "8",        "invisible"),
    pen("strike",                      "9",        "strike"),
    pen("double underline",            "21",       "underline:double"),
    pen("overline",                    "53",       "overline"),
    pen("22 ends bold and faint",      "22",       "italic+underline+blink+inverse+invisible+strike+overline", all_on),
    pen("23",                          "23",       "bold+faint+underline+blink+inverse+invisible+strike+overline", all_on),
    pen("24",                          "24",       "bold+faint+italic+blink+inverse+invisible+strike+overline", all_on),
    pen("25",                          "25",       "bold+faint+italic+underline+inverse+invisible+strike+overline", all_on),
    pen("27",                          "27",       "bold+faint+italic+underline+blink+invisible+strike+overline", all_on),
    pen("28",                          "28",       "bold+faint+italic+underline+blink+inverse+strike+overline", all_on),
    pen("29",                          "29",       "bold+faint+italic+underline+blink+inverse+invisible+overline", all_on),
    pen("55",                          "55",       "bold+faint+italic+underline+blink+inverse+invisible+strike", all_on),
    // One underline style at a time: the last code chooses it.
    pen("4 after 21",                  "21;4",     "underline"),
    pen("21 after 4",                  "4;21",     "underline:double"),
    pen("24 ends a double underline",  "24",       "plain",                                        "\e[21m"),
    // Codes xterm does not know change nothing.
    pen("unknown codes",               "10;11;20;26;50;60;73;108;4294967295", "bold",              "\e[1m"),
    pen("empty fields are 0",          "31;;4",    "underline"),
    pen("a leading empty field is 0",  ";1",       "bold",                                         "\e[3m"),
    // Everything in one sequence, handed over once.
    pen("many codes",                  "1;3;4;31;44;38;5;100;48;2;1;2;3;58;5;9",
                                                   "bold+italic+underline,fg100,bg#010203,ul9"),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Codes, XTermSgrCase, testing::ValuesIn(code_cases), tavtest::caseName);

// clang-format off
const SequenceCase colour_cases[] = {
    pen("30",                          "30",       "fg0"),
    pen("37",                          "37",       "fg7"),
    pen("90",                          "90",       "fg8"),
    pen("97",                          "97",       "fg15"),
    pen("40",                          "40",       "bg0"),
    pen("47",                          "47",       "bg7"),
    pen("100",                         "100",      "bg8"),
    pen("107",                         "107",      "bg15"),
    pen("39 and 49",                   "39;49",    "bold",                                         "\e[1;31;41m"),
    pen("59",                          "59",       "fg1",                                          "\e[31;58;5;2m"),
    pen("bright is not bold",          "91",       "fg9"),
    pen("38;5",                        "38;5;196", "fg196"),
    pen("48;5",                        "48;5;17",  "bg17"),
    pen("58;5",                        "58;5;0",   "ul0"),
    pen("38;2",                        "38;2;16;32;48",      "fg#102030"),
    pen("48;2",                        "48;2;255;128;0",     "bg#ff8000"),
    pen("58;2",                        "58;2;1;2;3",         "ul#010203"),
    pen("38:5",                        "38:5:196",           "fg196"),
    pen("48:5",                        "48:5:255",           "bg255"),
    pen("58:5",                        "58:5:196",           "ul196"),
    pen("38:2 with an empty space",    "38:2::16:32:48",     "fg#102030"),
    pen("38:2 with a space",           "38:2:9:16:32:48",    "fg#102030"),
    pen("38:2 without a space",        "38:2:16:32:48",      "fg#102030"),
    pen("48:2",                        "48:2::1:2:3",        "bg#010203"),
    pen("58:2",                        "58:2::1:2:3",        "ul#010203"),
    pen("38:2 past the blue",          "38:2:0:1:2:3:4:5",   "fg#010203"),
    pen("two extended colours",        "48;2;1;1;1;38;2;2;2;2", "fg#020202,bg#010101"),
    // What follows a colour is a code of its own.
    pen("after 38;5;n",                "38;5;2;1",           "bold,fg2"),
    pen("after 38;2;r;g;b",            "38;2;1;2;3;4",       "underline,fg#010203"),
    pen("after 38:5:n",                "38:5:3;4",           "underline,fg3"),
    pen("after 38:2::r:g:b",           "38:2::1:2:3;7",      "inverse,fg#010203"),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Colours, XTermSgrCase, testing::ValuesIn(colour_cases), tavtest::caseName);

// Ill-formed colours as xterm 379 reads them (checked against it through
// tools/compare, cases sgrx.*). The pen before is bold, to show what else a
// code took with it.
// clang-format off
const SequenceCase ill_formed_cases[] = {
    // An index past 255 is dropped and taken with the code.
    pen("38;5 past 255",               "38;5;256;4",   "bold+underline",                           "\e[1m"),
    pen("48;5 past 255",               "48;5;300",     "bold",                                     "\e[1m"),
    // Semicolons: what the sequence ends before is 0.
    pen("38;5 without an index",       "38;5",         "bold,fg0",                                 "\e[1m"),
    pen("48;5 without an index",       "48;5",         "bold,bg0",                                 "\e[1m"),
    pen("38;2 with one value",         "38;2;10",      "bold,fg#0a0000",                           "\e[1m"),
    pen("38;2 with two values",        "38;2;10;20",   "bold,fg#0a1400",                           "\e[1m"),
    pen("38;2 without values",         "38;2",         "bold,fg#000000",                           "\e[1m"),
    pen("38 alone",                    "38",           "bold",                                     "\e[1m"),
    // A value past 255 drops the colour, and its three values go with it.
    pen("38;2 red past 255",           "38;2;300;20;30;4", "bold+underline",                       "\e[1m"),
    pen("38;2 blue past 255",          "38;2;10;20;256",   "bold",                                 "\e[1m"),
    // A kind that xterm does not know takes only itself: 38;7 is no inverse.
    pen("38;7",                        "38;7",         "bold",                                     "\e[1m"),
    pen("38;0 then 4",                 "38;0;4",       "bold+underline",                           "\e[1m"),
    pen("38;3 then its values",        "38;3;4;5",     "bold+underline+blink",                     "\e[1m"),
    pen("38;;5",                       "38;;5",        "bold+blink",                               "\e[1m"),
    // With semicolons the values are the next parameters, whatever separates them.
    pen("38;5:n",                      "38;5:1",       "bold,fg1",                                 "\e[1m"),
    pen("38;5;n:4",                    "38;5;1:4",     "bold+underline,fg1",                       "\e[1m"),
    pen("38;2;r;g;b:4",                "38;2;1;2;3:4", "bold+underline,fg#010203",                 "\e[1m"),
    // A kind followed by colons takes them as the colon form does.
    pen("38;2:r:g:b",                  "38;2:1:2:3",   "bold,fg#010203",                           "\e[1m"),
    pen("38;2:space:r:g:b",            "38;2:0:1:2:3", "bold,fg#010203",                           "\e[1m"),
    pen("38;5:n past 255",             "38;5:300;4",   "bold+underline",                           "\e[1m"),
    // Colons: too few sub-parameters and the code is ignored, an empty one is 0.
    pen("38:5 without an index",       "38:5;4",       "bold+underline",                           "\e[1m"),
    pen("38:5 with an empty index",    "38:5:",        "bold,fg0",                                 "\e[1m"),
    pen("38:5 past 255",               "38:5:300",     "bold",                                     "\e[1m"),
    pen("38:5 with two",               "38:5:1:2",     "bold,fg1",                                 "\e[1m"),
    pen("38:2 with two values",        "38:2:10:20",   "bold",                                     "\e[1m"),
    pen("38:2 with one value",         "38:2:10",      "bold",                                     "\e[1m"),
    pen("38:2 alone",                  "38:2",         "bold",                                     "\e[1m"),
    pen("38:2 with empty values",      "38:2:::20:30", "bold,fg#00141e",                           "\e[1m"),
    pen("38:2 with an empty blue",     "38:2:0:1:2:",  "bold,fg#010200",                           "\e[1m"),
    pen("38:2:space past 255",         "38:2::300:20:30", "bold",                                  "\e[1m"),
    pen("38:7",                        "38:7;4",       "bold+underline",                           "\e[1m"),
    pen("38::5:1",                     "38::5:1",      "bold",                                     "\e[1m"),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(IllFormed, XTermSgrCase, testing::ValuesIn(ill_formed_cases), tavtest::caseName);

// 4:0 to 4:5 choose the underline's style; other codes take no
// sub-parameters, and a code that has them is ignored with them.
// clang-format off
const SequenceCase sub_parameter_cases[] = {
    pen("4:0",                         "4:0",          "bold",                                     "\e[1;4m"),
    pen("4:1",                         "4:1",          "underline"),
    pen("4:2",                         "4:2",          "underline:double"),
    pen("4:3",                         "4:3",          "underline:curly"),
    pen("4:4",                         "4:4",          "underline:dotted"),
    pen("4:5",                         "4:5",          "underline:dashed"),
    pen("4: is 4:0",                   "4:",           "plain",                                    "\e[4m"),
    pen("4:6 is not a style",          "4:6",          "underline:curly",                          "\e[4:3m"),
    pen("24 after 4:3",                "4:3;24",       "plain"),
    pen("4 after 4:3",                 "4:3;4",        "underline"),
    pen("4:3 with the bits around it", "1;4:3;7",      "bold+underline:curly+inverse"),
    pen("1:2",                         "1:2;3",        "italic"),
    pen("31:1",                        "31:1",         "plain"),
    pen("0:1 resets nothing",          "0:1",          "bold",                                     "\e[1m"),
    pen("a leading colon",             ":1;3",         "bold+italic",                              "\e[1m"),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(SubParameters, XTermSgrCase, testing::ValuesIn(sub_parameter_cases), tavtest::caseName);

// CSI params m without the extension: the nearest style bits and colours,
// always all three, the terminal's other style bits (0x80) kept.
SequenceCase base(const std::string& label, const std::string& params, uint16 style, int32 fg, int32 bg,
                  uint16 before = 0x80)
{
    return {.label = label,
            .level = XTERM256_BASE,
            .bytes = "\e[" + params + "m",
            .calls = "SetStyle(" + std::to_string(style) + ")\nSetForeground(" + std::to_string(fg) +
                     ")\nSetBackground(" + std::to_string(bg) + ")\n",
            .start = {.style = before}};
}

// clang-format off
const SequenceCase base_cases[] = {
    //   label                          params               style  fg  bg
    base("plain",                       "",                  0x80,  0,  0),
    base("the four style bits",         "1;4;5;7",           0x8f,  0,  0),
    base("faint, italic, strike and the rest have no bit", "2;3;8;9;53", 0x80, 0, 0),
    base("any underline style",         "4:3",               0x88,  0,  0),
    base("0 clears the four bits",      "0",                 0x80,  0,  0,  0x8f),
    base("ANSI colours",                "31;46",             0x80,  2,  7),
    base("default colours",             "39;49",             0x80,  0,  0),
    // The bright colours are their ANSI colours, without bold.
    base("bright",                      "91;107",            0x80,  2,  8),
    base("indexed 0 to 15",             "38;5;3;48;5;12",    0x80,  4,  5),
    // The cube, the greys and direct colours: the nearest of xterm's eight.
    base("cube red",                    "38;5;196",          0x80,  2,  0),
    base("cube blue",                   "48;5;21",           0x80,  0,  5),
    base("cube dark red is black",      "38;5;52",           0x80,  1,  0),
    base("cube orange is yellow",       "38;5;214",          0x80,  4,  0),
    base("cube magenta",                "38;5;201",          0x80,  6,  0),
    base("grey 232 is black",           "38;5;232",          0x80,  1,  0),
    base("grey 240 is black",           "38;5;240",          0x80,  1,  0),
    base("grey 244 is white",           "38;5;244",          0x80,  8,  0),
    base("direct black",                "38;2;0;0;0",        0x80,  1,  0),
    base("direct white",                "48;2;255;255;255",  0x80,  0,  8),
    base("direct green",                "38:2::0:200:20",    0x80,  3,  0),
    base("direct cyan",                 "38;2;40;220;230",   0x80,  7,  0),
    base("direct mid grey is white",    "38;2;128;128;128",  0x80,  8,  0),
    base("underline colour has no place", "58;5;196",        0x80,  0,  0),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(WithoutTheExtension, XTermSgrCase, testing::ValuesIn(base_cases), tavtest::caseName);

}  // namespace
