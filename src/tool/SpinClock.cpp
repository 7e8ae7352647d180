/*
 * Counts the frames a spin lasts by replaying it without drawing anything. A SpinShape says what
 * the spin pays and shows, Timed looks up its length, and Play steps a new shape through the
 * states while reels, celebration, strike and missiles advance by the same fixed step. Lengths are
 * kept per shape, so Play must depend on nothing but the shape and the frame step. The order of
 * work inside a frame is part of the result: it decides whether an end is noticed in that frame or
 * the next.
 */
#include "tool/SpinClock.h"

#include <algorithm>
#include <array>

#include "platform/Timer.h"
#include "preview/MoveAni.h"
#include "preview/Submarine.h"
#include "reels/ReelManage.h"
#include "reels/ReelMotion.h"
#include "reels/SpinWaits.h"
#include "reward/RewardManage.h"
#include "rules/Define.h"

namespace coral {

namespace {

using State = ReelManage::STATE;

// The missile bonus as Submarine plays it, up to the moment it lets the reel go.
struct Missiles {
    static constexpr int COUNT = Submarine::MISSILE_COUNT;
    bool play = false;
    int seq = 0;
    double time = 0.0;
    int launched = 0;
    std::array<MoveAni, COUNT> flight{};
    std::array<bool, COUNT> exploded{};
    std::array<double, COUNT> blast{};

    void Begin() {
        play = true;
        seq = 0;
        time = 0.0;
        launched = 0;
        exploded = {};
    }
    bool EnableReel() const { return play && seq == 4; }

    void Update(float dt) {
        if (!play) return;
        switch (seq) {
            case 0:
                // The clock runs at 0.3 a second towards 1.0, so this phase takes about 3.3
                // seconds, not one.
                time += 0.3 * dt;
                if (TimePassed(time, 1.0)) {
                    time = 0.0;
                    seq = 1;
                }
                break;
            case 1:
                time += dt;
                if (TimePassed(time, 0.5)) {
                    time = 0.0;
                    seq = 2;
                }
                break;
            case 2:
                Volley(dt, 0.5, 0.9F);
                if (launched == COUNT && flight[COUNT - 1].IsOver()) {
                    // Counting launches from zero again lets the second volley reuse the flight
                    // slots. The loops stop at `launched`, so a slot is not read again before Init
                    // has set it up anew.
                    launched = 0;
                    time = 0.0;
                    seq = 3;
                }
                break;
            case 3: {
                Volley(dt, 0.3, 0.8F);
                // Each missile that lands starts a blast clock of its own, which gets its first
                // step in the following frame. Only the blast in the last slot ends the phase and
                // lets the reel go.
                for (int k = 0; k < launched; ++k) {
                    const auto i = static_cast<std::size_t>(k);
                    if (flight[i].IsOver() && !exploded[i]) {
                        exploded[i] = true;
                        blast[i] = 0.0;
                    } else if (exploded[i]) {
                        blast[i] += dt;
                    }
                    if (exploded[i] && TimePassed(blast[i], Submarine::BOMB_FALLBACK_LENGTH) && k == COUNT - 1) {
                        time = 0.0;
                        seq = 4;
                        return;
                    }
                }
                break;
            }
            default: break;
        }
    }

private:
    // A launch every `every` seconds, one a frame at most; each flies at `pace` of its path a second.
    void Volley(float dt, double every, float pace) {
        time += dt;
        if (TimePassed(time, every) && launched < COUNT) {
            flight[static_cast<std::size_t>(launched++)].Init({}, {}, pace);
            // Taking off one interval instead of clearing the clock keeps the overshoot, so
            // launches do not fall behind: with 0.5 s between them, one noticed at 0.51 s leaves
            // 0.01 s towards the next.
            time -= every;
        }
        for (int k = 0; k < launched; ++k) flight[static_cast<std::size_t>(k)].Update(dt);
    }
};

}  // namespace

namespace {

// Four of a kind of a big symbol on a paying line plays that symbol's celebration.
int CelebrationOf(std::uint32_t outcome) {
    const int best = LineEval::BestOf(outcome);
    return best >= Define::REEL_JOKER && best <= Define::REEL_TARGET && LineEval::FourOf(outcome) ? best : -1;
}

std::uint32_t OutcomeOf(const Layout& layout) { return LineEval::OutcomeAt(LineEval::LayoutIndex(layout)); }

}  // namespace

SpinShape SpinShape::OfOutcome(std::uint32_t outcome, bool half) {
    SpinShape shape;
    shape.points = LineEval::PointOf(outcome, half);
    shape.celebration = CelebrationOf(outcome);
    return shape;
}

SpinShape SpinShape::Of(const Layout& final, const Layout& first, int thunder, int submarine, bool half) {
    SpinShape shape = OfOutcome(OutcomeOf(final), half);
    shape.submarine = submarine != -1;
    // firstStop doubles as the thunder flag for Play, so it is set even when the first stop pays
    // 0. With missiles alone `first` is not evaluated, because such a spin pays nothing before its
    // final layout.
    if (thunder != -1) {
        const std::uint32_t stopped = OutcomeOf(first);
        shape.firstStop = LineEval::PointOf(stopped, half);
        shape.firstStopCelebration = CelebrationOf(stopped);
    }
    return shape;
}

// The frame rate is a divisor and must be above zero. The step is kept in single precision
// although most clocks it is added to are double; rounding it differently could move the end of a
// wait into a neighbouring frame.
SpinClock::SpinClock(double fps) : m_fFps(fps), m_fDt(static_cast<float>(1.0 / fps)) {}

float SpinClock::CelebrationSeconds(int symbol) {
    switch (symbol) {
        case Define::REEL_JOKER: return RewardManage::TIME_JOKER;
        case Define::REEL_BAR: return RewardManage::TIME_BAR;
        case Define::REEL_SEVEN: return RewardManage::TIME_SEVEN;
        case Define::REEL_STAR: return RewardManage::TIME_STAR;
        case Define::REEL_TARGET: return RewardManage::TIME_TARGET;
        default: return 0.0F;
    }
}

// A spin length not known yet, played once and kept.
std::int64_t SpinClock::Timed(const SpinShape& shape) {
    // This test has to match the one in Frames, which reads the same slots. Pays from 0 to 51150
    // in steps of 50 qualify, so 150 uses slot 3; other pays, and spins with a strike, missiles or
    // a celebration, go to the map under their full key.
    if (shape.firstStop < 0 && !shape.submarine && shape.celebration < 0 && shape.points >= 0 && shape.points % 50 == 0 &&
        shape.points / 50 < PLAIN_STEPS) {
        std::int64_t& frames = m_vecPlain[static_cast<std::size_t>(shape.points / 50)];
        if (frames < 0) frames = Play(shape);
        return frames;
    }
    const auto key = shape.Key();
    auto it = m_Known.find(key);
    if (it != m_Known.end()) return it->second;
    const std::int64_t frames = Play(shape);
    m_Known.emplace(key, frames);
    return frames;
}

// The controller's frame: its own step first (execution order -60), then the reels, the
// celebration and the missiles, then the delayed calls, then the animations.
std::int64_t SpinClock::Play(const SpinShape& shape) const {
    const float dt = m_fDt;
    std::array<ReelMotion, Define::REEL_COUNT> reels{};
    Missiles missiles;
    State state = State::START;
    double fState = 0.0;
    int seq = 0;
    double beginTimer = SpinWaits::BEGIN_FIRST;
    const auto& order = SpinWaits::BEGIN_ORDER;
    std::size_t started = 0;
    // A thunder spin is paid in two parts. With firstStop 100 and points 300 it begins with 100
    // here, counts that down to zero, and takes up the 300 only after the re-spin.
    int resultPoint = shape.firstStop >= 0 ? shape.firstStop : shape.points;
    int celebration = shape.firstStop >= 0 ? shape.firstStopCelebration : shape.celebration;
    bool thunderPending = shape.firstStop >= 0;
    bool submarinePending = shape.submarine;
    int money = 0;
    bool big = false;
    double celebrationPlayed = 0.0;
    float celebrationLength = 0.0F;
    bool celebrating = false;
    bool thunderShown = false;
    double thunderTime = 0.0;
    bool submarineBegun = false;
    // A delayed call: the frame it was made in and the scene time then.
    std::int64_t invokeFrame = -1;
    double invokeFrom = 0.0;
    bool invokeThunder = false;
    double sceneTime = 0.0;
    const int respun = 0;  // which reel a re-spin turns does not change how long it takes

    auto setState = [&](State s) {
        state = s;
        seq = 0;
        fState = 0.0;
    };
    // EnterState, as far as it moves time; it may pass on at once, as the controller's does.
    auto enter = [&](State s, std::int64_t frame, auto& self) -> void {
        // The state is set before the switch so that a nested call has the last word. Passing on
        // costs no frame: a plain losing spin goes through STOP to END in the very frame its reels
        // are found at rest.
        setState(s);
        switch (s) {
            case State::STOP:
                // A strike comes before the missiles. A first stop that pays is rewarded and
                // counted up before the strike, one that pays 0 goes straight to it; missiles
                // without a strike start before any pay is shown.
                if (thunderPending) {
                    self(resultPoint <= 0 ? State::THUNDER : State::REWARD, frame, self);
                } else if (submarinePending) {
                    self(State::SUBMARINE, frame, self);
                } else {
                    self(resultPoint <= 0 ? State::END : State::REWARD, frame, self);
                }
                break;
            case State::REWARD:
                money = resultPoint;
                // Reached with 0 when a re-spin ends on a losing layout, since that path enters
                // REWARD without looking at the pay.
                if (money <= 0) {
                    self(State::END, frame, self);
                    break;
                }
                big = celebration >= 0;
                break;
            case State::THUNDER:
            case State::SUBMARINE:
                submarineBegun = false;
                invokeThunder = s == State::THUNDER;
                // One slot serves both events, because neither state can be left before its call
                // has come. A spin with both has used up the thunder call by the time it enters
                // SUBMARINE.
                invokeFrame = frame;
                invokeFrom = sceneTime;
                break;
            default: break;
        }
    };

    // The spin starts in frame 0; the next starts in the frame after the one that reaches IDLE.
    constexpr std::int64_t kMostFrames = 1 << 24;
    // The bound keeps the loop finite if some state never ends; 1 << 24 frames are about 77 hours
    // at 60 frames a second.
    for (std::int64_t frame = 0; frame < kMostFrames; ++frame) {
        sceneTime += static_cast<double>(dt);
        fState += dt;
        switch (state) {
            case State::START:
                beginTimer += dt;
                if (TimePassed(beginTimer, SpinWaits::BEGIN_STEP) && started < order.size()) {
                    // At most one reel starts per frame, and the overshoot of the timer is carried
                    // on to the next. The second argument falls from order.size() for the first
                    // reel to 1 for the last.
                    reels[static_cast<std::size_t>(order[started])].BeginMotion(0, static_cast<int>(order.size() - started));
                    ++started;
                    beginTimer -= SpinWaits::BEGIN_STEP;
                }
                if (started == order.size()) setState(State::ROLLING);
                break;
            case State::ROLLING:
                // Reels move after this switch, so one that comes to rest in a frame is seen at
                // rest in the next.
                if (std::none_of(reels.begin(), reels.end(), [](const ReelMotion& r) { return r.m_bPlay; }))
                    enter(State::STOP, frame, enter);
                break;
            case State::REWARD:
                if (seq == 0) {
                    if (TimePassed(fState, SpinWaits::HIGHLIGHT)) {
                        seq = 1;
                        if (big) {
                            celebrating = true;
                            celebrationPlayed = 0.0;
                            celebrationLength = CelebrationSeconds(celebration);
                        }
                    }
                } else if (big ? !celebrating : TimePassed(fState, SpinWaits::WinHold(money))) {
                    setState(State::CALC);
                }
                break;
            case State::CALC:
                // Clearing the clock drops the overshoot, unlike the reel start, so every count
                // step takes a whole number of frames. The step that reaches zero also leaves the
                // state in the same frame.
                if (TimePassed(fState, SpinWaits::CALC_STEP_TIME) && resultPoint > 0) {
                    resultPoint -= SpinWaits::CountStep(resultPoint);
                    fState = 0.0;
                }
                if (resultPoint <= 0) enter(thunderPending ? State::THUNDER : State::END, frame, enter);
                break;
            case State::THUNDER:
                if (seq == 0) {
                    if (thunderShown && TimePassed(thunderTime, 0.3 * SpinWaits::THUNDER_LENGTH)) seq = 1;
                } else if (seq == 1) {
                    if (thunderShown && TimePassed(thunderTime, 1.0 * SpinWaits::THUNDER_LENGTH)) {
                        thunderShown = false;
                        // The re-spin begins when the strike is over, and the reel already makes
                        // its first move further down in this frame.
                        reels[respun].BeginMotion(0, 0);
                        seq = 2;
                    }
                } else if (!reels[respun].m_bPlay) {
                    thunderPending = false;
                    // The final pay and celebration must be in place before enter is called,
                    // because REWARD reads both at once.
                    resultPoint = shape.points;
                    celebration = shape.celebration;
                    enter(submarinePending ? State::SUBMARINE : State::REWARD, frame, enter);
                }
                break;
            case State::SUBMARINE:
                if (seq == 0) {
                    if (submarineBegun && missiles.EnableReel()) {
                        reels[respun].BeginMotion(0, 0);
                        seq = 1;
                    }
                } else if (!reels[respun].m_bPlay) {
                    submarinePending = false;
                    resultPoint = shape.points;
                    celebration = shape.celebration;
                    enter(State::REWARD, frame, enter);
                }
                break;
            case State::END:
                // Frames count from 0, so a rest that ends in frame 299 makes a spin of 300
                // frames.
                if (TimePassed(fState, SpinWaits::END_WAIT)) return frame + 1;
                break;
            default: break;
        }
        for (ReelMotion& r : reels)
            if (r.m_bPlay) r.Move(dt);
        if (celebrating) {
            celebrationPlayed += dt;
            if (TimePassed(celebrationPlayed, celebrationLength)) celebrating = false;
        }
        // This comes before the delayed call, so missiles begun there get their first step in the
        // next frame, while a strike shown there gets its first in the same one. Reordering these
        // steps can change the length by a frame.
        missiles.Update(dt);
        // Scene::IsOver: never in the frame that asked.
        if (invokeFrame >= 0 && frame > invokeFrame && TimePassed(sceneTime - invokeFrom, SpinWaits::EVENT_DELAY)) {
            invokeFrame = -1;
            if (invokeThunder) {
                thunderShown = true;
                thunderTime = 0.0;
            } else {
                submarineBegun = true;
                missiles.Begin();
            }
        }
        if (thunderShown) thunderTime += dt;
    }
    return kMostFrames;
}

}  // namespace coral
