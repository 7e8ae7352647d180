#pragma once
// What the probability engine asks of the game around it. The spin controller and the
// operator menu fill these in; tools and tests leave them doing nothing.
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

    static ProbHost& None() {
        static ProbHost host;
        return host;
    }
};

}  // namespace coral
