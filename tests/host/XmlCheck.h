// A check for the tests of the picture and the page the formats write.
#ifndef TAV_TESTS_HOST_XML_CHECK_H
#define TAV_TESTS_HOST_XML_CHECK_H

#include <string>
#include <vector>

#include "host/Utf8.h"

namespace hosttest {

// Whether text is a well-formed XML document of one element, as far as a
// picture of ours can go wrong: tags nest and close, attribute values are
// quoted, every & starts an entity, no < stands in text, and every
// character is one XML allows. Returns what is wrong, "" when nothing is.
inline std::string XmlProblem(const std::string& text)
{
    std::vector<std::string> open;
    bool rootSeen = false;
    size_t i = 0;
    auto entity = [&](size_t at) {
        size_t end = text.find(';', at);
        if (end == std::string::npos)
            return false;
        std::string name = text.substr(at + 1, end - at - 1);
        return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos" ||
               (name.size() > 1 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string::npos);
    };
    while (i < text.size()) {
        const uchar b = uchar(text[i]);
        if (b == '<') {
            size_t end = i + 1;
            char quote = 0;
            while (end < text.size() && (quote != 0 || text[end] != '>')) {
                if (quote == 0 && (text[end] == '"' || text[end] == '\''))
                    quote = text[end];
                else if (quote != 0 && text[end] == quote)
                    quote = 0;
                else if (text[end] == '<')
                    return "< inside a tag at " + std::to_string(end);
                else if (quote != 0 && text[end] == '&' && !entity(end))
                    return "bare & in an attribute at " + std::to_string(end);
                end++;
            }
            if (end >= text.size())
                return "unclosed tag at " + std::to_string(i);
            std::string tag = text.substr(i + 1, end - i - 1);
            std::string name = tag.substr(tag[0] == '/' ? 1 : 0, tag.find_first_of(" /", 1) - (tag[0] == '/' ? 1 : 0));
            if (tag[0] == '/') {
                if (open.empty() || open.back() != name)
                    return "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
                open.pop_back();
            } else if (tag.back() != '/') {
                if (open.empty() && rootSeen)
                    return "a second root element";
                open.push_back(name);
                rootSeen = true;
            }
            i = end + 1;
            continue;
        }
        if (b == '&' && !entity(i))
            return "bare & at " + std::to_string(i);
        if (open.empty() && b != '\n')
            return "text outside the root element at " + std::to_string(i);
        uint32 ch = b;
        size_t need = Utf8Length(b);
        if (need > 1 && !(i + need <= text.size() && DecodeUtf8(reinterpret_cast<const uchar*>(&text[i]), need, &ch)))
            return "not UTF-8 at " + std::to_string(i);
        if (need == 1 && b >= 0x80)
            return "not UTF-8 at " + std::to_string(i);
        if ((ch < 0x20 && ch != '\n' && ch != '\t') || ch == 0xfffe || ch == 0xffff)
            return "a character XML does not allow at " + std::to_string(i);
        i += need;
    }
    if (!open.empty())
        return "<" + open.back() + "> is not closed";
    return rootSeen ? "" : "no element";
}

}  // namespace hosttest

#endif
