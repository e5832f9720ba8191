// Every format of screens that hostile streams leave, from both images:
// whatever the remote side sends, the text holds no controls, the ANSI form
// no sequences but its own, the page's grid and title and the picture are
// well formed, and their links lead only to http, https and file targets.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "XmlCheck.h"
#include "host/ScreenFormat.h"

using hosttest::RunTavterm;
using hosttest::XmlProblem;

namespace {

// clang-format off
const char* const hostile_pieces[] = {
    "<&>\"'", "\x1b]8;;javascript:alert(1)\x07", "\x1b]8;;https://x/\"><script>a</script>\x1b\\",
    "\x1b]8;id=\"><b>;file:///<&>'\x07", "\x1b]8;;HTTP://a/?&amp;\x07", "\x1b]8;;data:text/html,<b>x</b>\x1b\\",
    "\x1b]8;;\x1b\\", "\x1b]2;</title><script>&\"'\x07", "\x1b]2;a\x1b[31m\xc2\x9b<\x07", "\x1b]0;\xef\xbf\xbe]]>\x07",
    "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "e\xcc\x81\xcc\x88", "\xe2\x94\x90", "\xef\xbf\xbf", "\xc2\x85", ("\x9b" "31m"),
    "\x1b[?5h", "\x1b[?5l", "\x1b[?1049h", "\x1b[?1049l", "\x1b[?25l", "\x1b[2 q", "\x1b[6 q", "\r\n", "\x08\x09",
    "\x1b[38;5;196m", "\x1b[48;2;1;2;3m", "\x1b[4:3m", "\x1b[58;5;9m", "\x1b[58:2::255:0:0m", "\x1b[1;2;3;5;7;8;9;53m",
    "\x1b[21m", "\x1b[0m", "\x1b[3;4H", "\x1b[1;19H", "\x1b[2J", "\x1b#8", "\x1b[4h", "\x1b[4l", "\x1b[?7l",
    "\x1bP1$qm\x1b\\", "\x1b_apc\x1b\\",
};
// clang-format on

// A stream of pieces, parameters and stray bytes, the same for each seed.
std::string hostileStream(unsigned seed)
{
    std::mt19937 random(seed);
    std::string s;
    for (int i = 0; i < 400; i++) {
        switch (random() % 4) {
            case 0:
                for (int n = int(random() % 6); n > 0; n--)
                    s += char(random() % 256);
                break;
            case 1:
                s += "\x1b[";
                for (int n = int(random() % 5); n > 0; n--)
                    s += std::to_string(random() % 300) + (random() % 3 == 0 ? ":" : ";");
                s += "m";
                break;
            default: s += hostile_pieces[random() % (sizeof hostile_pieces / sizeof *hostile_pieces)];
        }
    }
    return s;
}

// What is wrong with the characters of a format's output: bytes that are
// not UTF-8, controls other than those named, or C1 controls.
std::string characterProblem(const std::string& out, const std::string& allowed)
{
    for (size_t i = 0; i < out.size();) {
        const uchar b = uchar(out[i]);
        uint32 ch = b;
        size_t need = Utf8Length(b);
        if ((need == 1 && b >= 0x80) ||
            (need > 1 && !(i + need <= out.size() && DecodeUtf8(reinterpret_cast<const uchar*>(&out[i]), need, &ch))))
            return "not UTF-8 at " + std::to_string(i);
        if ((ch < 0x20 || ch == 0x7f || (ch >= 0x80 && ch < 0xa0)) && allowed.find(char(ch)) == std::string::npos)
            return "control " + std::to_string(ch) + " at " + std::to_string(i);
        i += need;
    }
    return "";
}

// The targets of every href in a page or picture that a viewer would not
// follow, as they are written there.
std::vector<std::string> unfollowableLinks(const std::string& out)
{
    std::vector<std::string> bad;
    static const std::regex href("href=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), href); it != std::sregex_iterator(); ++it) {
        std::string uri = (*it)[1];
        if (!FollowableLink(uri))
            bad.push_back(uri);
    }
    return bad;
}

std::string between(const std::string& out, const std::string& from, const std::string& to, bool inclusive)
{
    size_t start = out.find(from);
    size_t end = start == std::string::npos ? start : out.find(to, start);
    if (end == std::string::npos)
        return "";
    return inclusive ? out.substr(start, end + to.size() - start)
                     : out.substr(start + from.size(), end - start - from.size());
}

TEST(HostileStreams, LeaveEveryFormatSafe)
{
    for (const char* type : {"XTERM-256COLOR", "VT220"}) {
        for (unsigned seed = 1; seed <= 4; seed++) {
            const std::string stream = hostileStream(seed);
            const std::string where = std::string(type) + " seed " + std::to_string(seed);
            auto format = [&](const char* name) {
                hosttest::Result r = RunTavterm({"replay", "-t", type, "-s", "6x20", "--format", name, "-"}, stream);
                EXPECT_EQ(r.status, 0) << where << " " << name << ": " << r.err;
                return r.out;
            };
            EXPECT_EQ(characterProblem(format("text"), "\n"), "") << where;
            EXPECT_EQ(characterProblem(format("attrs"), "\n\t"), "") << where;

            const std::string ansi = format("ansi");
            const std::string rest = std::regex_replace(ansi, std::regex("\x1b\\[0(;[0-9:]+)*m"), "");
            EXPECT_EQ(characterProblem(rest, "\n"), "") << where;

            const std::string html = format("html");
            EXPECT_EQ(characterProblem(html, "\n"), "") << where;
            EXPECT_EQ(XmlProblem(between(html, "<pre", "</pre>", true)), "") << where << "\n" << html;
            EXPECT_EQ(XmlProblem("<title>" + between(html, "<title>", "</title>", false) + "</title>"), "") << where;
            EXPECT_EQ(unfollowableLinks(html), std::vector<std::string>{}) << where;

            const std::string svg = format("svg");
            EXPECT_EQ(characterProblem(svg, "\n"), "") << where;
            EXPECT_EQ(XmlProblem(svg), "") << where << "\n" << svg;
            EXPECT_EQ(unfollowableLinks(svg), std::vector<std::string>{}) << where;
        }
    }
}

}  // namespace
