#pragma once
// What the probability engine asks of the game around it. The spin controller and the
// operator menu fill these in; tools and tests leave them doing nothing.
#include <cstdint>
#include <optional>

namespace coral {

class ProbHost {
public:
    virtual ~ProbHost() = default;
    // The operator's accounting: 0 winnings, 1 credit inserted, 2 credit paid out, 3 gift paid out.
    virtual void AddValue(int type, int value) {
        (void)type;
        (void)value;
    }
    // The spin controller refreshes its information panel.
    virtual void RefreshInfo() {}
    // The bet, the tables and the half unit changed: a host that keeps the machine's record
    // records them (and writes info.dat from it) and answers true, or false when it could not
    // record them; a host that keeps none answers nothing, and the engine writes info.dat.
    virtual std::optional<bool> RecordProgress() { return std::nullopt; }

    // A start has read info.dat. A payment that a stop of the game interrupted (a win shown and
    // counted in part, or a running win's remainder being paid) is owed: `nGift` points go into
    // the gift without booking, `nBook` into the winnings, and `bingo` (which the host may set to
    // what the interrupted save held) is paid as ever. The host records the whole payment before
    // it is made, so a stop during this start finishes it at the next one, never twice.
    struct Resume {
        std::int32_t nGift = 0;
        std::int32_t nBook = 0;
    };
    virtual Resume ResumeAtStart(std::int32_t gift, std::int32_t& bingo) {
        (void)gift;
        (void)bingo;
        return {};
    }
    // That payment is in info.dat.
    virtual void ResumeSaved() {}
    // The progress started afresh: nothing owed can be paid against it.
    virtual void ResumeDropped() {}

    static ProbHost& None() {
        static ProbHost host;
        return host;
    }
};

}  // namespace coral
