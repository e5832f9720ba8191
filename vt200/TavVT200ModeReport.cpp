// DECRQM, request mode: CSI Ps $ p asks for an ANSI mode, CSI ? Ps $ p for
// a DEC private one, and the answer CSI Ps ; Pm $ y (CSI ? Ps ; Pm $ y)
// gives its state: 0 not recognised, 1 set, 2 reset, 3 permanently set, 4
// permanently reset. The xterm-256color profile answers for the modes it
// knows, as xterm answers.
#include "vt200/Parameters.h"
#include "vt200/TavVT200.h"

namespace {

using namespace tav_parameters;

enum : int32 {
    MODE_NOT_RECOGNISED = 0,
    MODE_IS_SET = 1,
    MODE_IS_RESET = 2,
    MODE_PERMANENTLY_SET = 3,
    MODE_PERMANENTLY_RESET = 4,
};

// The largest parameter xterm holds; a mode number beyond it, or none, is
// answered as this.
constexpr uint32 LARGEST_MODE = 65535;

// The modes whose answer is xterm's fixed one rather than a state kept.
// clang-format off
constexpr struct {
    int32 flags;
    int32 value;
    int32 answer;
} fixed_answers[] = {
    //  flags value  answer
    {   0,     1,    MODE_PERMANENTLY_RESET },  // GATM, guarded area transfer
    {   0,     3,    MODE_IS_RESET },           // CRM: controls are executed, never shown
    {   0,     5,    MODE_PERMANENTLY_RESET },  // SRTM, status report transfer
    {   0,     7,    MODE_PERMANENTLY_RESET },  // VEM, vertical editing
    {   0,    10,    MODE_PERMANENTLY_RESET },  // HEM, horizontal editing
    {   0,    11,    MODE_PERMANENTLY_RESET },  // PUM, positioning unit
    {   0,    13,    MODE_PERMANENTLY_RESET },  // FEAM, format effector action
    {   0,    14,    MODE_PERMANENTLY_RESET },  // FETM, format effector transfer
    {   0,    15,    MODE_PERMANENTLY_RESET },  // MATM, multiple area transfer
    {   0,    16,    MODE_PERMANENTLY_RESET },  // TTM, transfer termination
    {   0,    17,    MODE_PERMANENTLY_RESET },  // SATM, selected area transfer
    {   0,    18,    MODE_PERMANENTLY_RESET },  // TSM, tabulation stop
    {   0,    19,    MODE_PERMANENTLY_RESET },  // EBM, editing boundary
    {   8,     8,    MODE_PERMANENTLY_RESET },  // DECARM: keys repeat as the host's keyboard makes them
    {   8,    46,    MODE_PERMANENTLY_RESET },  // logging: there is none
    // A saved cursor is always there: one not saved is the home position.
    {   8,  1048,    MODE_IS_SET },
};
// clang-format on

}  // namespace

void TavVT200::doDECRQM(const Command& request)
{
    const uint32 asked = uint32(value(request, 0));
    const int32 number = given(request, 0) && asked <= LARGEST_MODE ? int32(asked) : int32(LARGEST_MODE);
    int32 answer = MODE_NOT_RECOGNISED;
    bool fixed = false;
    for (const auto& row : fixed_answers) {
        if (row.flags == request.flags && row.value == number) {
            answer = row.answer;
            fixed = true;
            break;
        }
    }
    if (!fixed) {
        const int32 mode = find_mode(request.flags, number, profile);
        if (mode >= 0)
            answer = modes[mode] ? MODE_IS_SET : MODE_IS_RESET;
    }
    Command reply;
    reply.setType(Command::TYPE_CSI);
    reply.addParam(number, request.flags);
    reply.addParam(answer);
    reply.parseInterChar('$');
    reply.setTerminator('y');
    sendCommand(reply);
}
