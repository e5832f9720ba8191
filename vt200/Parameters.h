// The reading of a control sequence's parameters that its executions share:
// which are given, their values with the defaults of each family, and
// positions summed in 64 bits and saturated to 32.
#ifndef TAV_VT200_PARAMETERS_H
#define TAV_VT200_PARAMETERS_H

#include <cstdint>

#include "vt200/Command.h"

namespace tav_parameters {

inline int32 saturate(int64 value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32(value);
}

inline bool given(const Command& cmd, int32 index)
{
    return index >= 0 && index < cmd.param_count && index < Command::MAX_PARAMS && cmd.param_set[index];
}

// A parameter that is not given counts as 0.
inline int32 value(const Command& cmd, int32 index)
{
    return given(cmd, index) ? cmd.params[index] : 0;
}

inline int32 paramCount(const Command& cmd)
{
    if (cmd.param_count < 0)
        return 0;
    return cmd.param_count > Command::MAX_PARAMS ? int32(Command::MAX_PARAMS) : cmd.param_count;
}

// Moves and character edits act at least once: absent, 0 and negative all mean 1.
inline int64 countRule(const Command& cmd)
{
    int32 n = given(cmd, 0) ? cmd.params[0] : 1;
    return n <= 0 ? 1 : n;
}

// Line insertion and deletion take a given 0 at its word.
inline int64 lineRule(const Command& cmd)
{
    return given(cmd, 0) ? cmd.params[0] : 1;
}

// Erase selectors default to 0, "from the cursor on".
inline int32 selectorRule(const Command& cmd)
{
    return value(cmd, 0);
}

inline bool noneOrZero(const Command& cmd)
{
    return cmd.param_count == 0 || (cmd.param_count == 1 && value(cmd, 0) == 0);
}

}  // namespace tav_parameters

#endif
