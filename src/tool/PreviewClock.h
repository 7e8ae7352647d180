#pragma once
// The teasers around a spin, as far as they change what the engine is asked. The spin
// controller asks for a win's next lead-in teaser only once the turtles or jellyfish on screen
// have swum off, so a lead-in lasts as long as its creatures take; it starts a fake preview
// only while no lead-in teaser is on screen; outside wins it follows the engine's day and night
// requests. This plays the controller's spin start on those points, with the creatures' series
// timed by their own rules, in frames of game time.
#include <array>
#include <cstdint>

#include "platform/Random.h"
#include "prob/ProbManage.h"
#include "rules/Define.h"

namespace coral {

class PreviewClock {
public:
    PreviewClock(std::uint64_t seed, double fps);

    // What the spin start asks of the engine's teasers: the lead-in preview it took (-1: none)
    // and the answer to the night inside a win.
    struct Asked {
        int prev = -1;
        int bingoNight = 0;
    };
    // The spin that starts in frame `now`, after the engine handed it `allot`, with the
    // background at night or not: ReelManage::Begin and ProcPrev, on what moves the engine and
    // the creatures. Inline, for the spins of a win, which mostly ask and change nothing.
    [[gnu::always_inline]] Asked SpinStart(ProbManage& engine, const ProbManage::Allot& allot, bool night, std::int64_t now) {
        if (engine.m_bEvent || m_nForceNight != 0) {
            if (m_nFakePrev != -1 && Over(m_nFakePrev, now)) FakeOver();
        } else if (engine.ProcBGChange() == 100) {
            m_nForceNight = 10;
        }
        if (night && engine.IsSurpClose()) m_nForceNight = 0;
        if (m_nFakePrev == -1 && m_nForceNight > 0) --m_nForceNight;

        Asked asked;
        const int b = engine.TakeLeadIn(m_nCurPrev, [this, now](int kind) { return Over(kind, now); });
        asked.prev = b;
        if (b == -1) {
            // The creatures inside a win; the big ones on screen only keep the background as it is.
            asked.bingoNight = engine.GetBingoNight(0);
            const int inside = engine.GetPrevInBingo();
            if (inside != -1) Start(inside, true, now);
        } else if (b != Define::PREV_NIGHT) {
            Start(b, true, now);
        }
        if (m_nCurPrev == -1 && allot.nFakePrev > 0) StartFake(allot.nFakePrev - 1, now);
        return asked;
    }

    // Nothing on screen and no night being forced: a spin start outside a win only asks the
    // engine's day and night (which may end this).
    bool Quiet() const { return m_nForceNight == 0 && m_nCurPrev == -1; }

    // SpinStart when Quiet(), by day, with the engine outside a win and nothing queued,
    // repeating or left on its teaser list: then only the day and night are asked.
    void QuietSpinStart(ProbManage& engine) {
        if (engine.ProcBGChange() != 100) return;
        m_nForceNight = 10;
        if (m_nFakePrev == -1) --m_nForceNight;
    }

    // The frames a series of that creature (turtle or jellyfish) keeps the screen, drawn from
    // this clock's own draws; 0 for every other kind, which nothing waits for.
    std::int64_t SeriesFrames(int kind, bool real);

    // A wave whose slowest mover flies at `pace` of its path a second, and a pause between
    // waves, in frames, as the creatures count them.
    std::int64_t WaveFrames(float pace) const;
    std::int64_t PauseFrames(int seconds) const;

private:
    // The slot of the two creatures a lead-in waits for; -1 for the others.
    static int Slot(int kind) { return kind == Define::PREV_JELLYFISH ? 0 : kind == Define::PREV_TURTLE ? 1 : -1; }
    bool Over(int kind, std::int64_t now) const {
        const int slot = Slot(kind);
        return slot < 0 || now >= m_nOverIn[static_cast<std::size_t>(slot)];
    }
    void Start(int kind, bool real, std::int64_t now);
    void FakeOver();                           // the fake preview on screen has gone
    void StartFake(int kind, std::int64_t now);  // a fake preview of `kind` comes on
    int Draw(int a, int b) { return m_Random.Range(a, b + 1); }

    RandomSource m_Random;  // the creatures' and the controller's own draws
    float m_fDt;
    std::int64_t m_nJellyfishWave = 0;
    std::array<std::int64_t, 3> m_nTurtleWave{};  // by SeriesRules::TURTLE_PACES
    std::array<std::int64_t, 15> m_nPause{};  // by whole seconds, up to the longest a swarm draws
    std::array<std::int64_t, 2> m_nOverIn{};  // jellyfish, turtle: the frame their series is over in
    int m_nCurPrev = -1;
    int m_nFakePrev = -1;
    int m_nForceNight = 0;
};

}  // namespace coral
