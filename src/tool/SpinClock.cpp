/*
 * Works out how many frames one spin occupies by replaying it at a fixed time step, from the first
 * reel start to the end of the closing rest. Frames looks the spin's shape up in a table and calls
 * Play on a miss. Play runs a copy of the controller's state machine and, after each controller
 * step, advances the reels, the celebration, the missiles and the delayed call. These report back
 * through flags such as a reel's play or EnableReel, which the controller reads in the next frame.
 * That order is part of the result: moving an update can shift a transition by a frame.
 */
#include "tool/SpinClock.h"

#include <algorithm>
#include <array>

#include "preview/Submarine.h"
#include "reels/ReelLine.h"
#include "reels/ReelManage.h"
#include "reward/RewardManage.h"
#include "rules/Define.h"

namespace coral {

namespace {

using State = ReelManage::STATE;

// The remainder of a negative number is negative in C++, so stepping back from 0 needs the
// correction: Wrap18(-1) gives REEL_LINE_COUNT - 1.
int Wrap18(int p) {
    const int w = p % Define::REEL_LINE_COUNT;
    return w < 0 ? w + Define::REEL_LINE_COUNT : w;
}

// One reel's motion as ReelLine moves it: only what decides when it lands. Where it lands
// does not matter: the landing counts its steps from the position it is told.
struct Reel {
    using RS = ReelLine::REEL_STATE;
    float y = 0.0F;
    float speed = 0.0F;
    float playTime = 0.0F;
    int index = 0;
    int result = 0;
    // 0 for the first reel of a spin up to 3 for the fourth, and 4 for a reel turned again on its
    // own; it sets how long full speed is held.
    int beginSeq = 0;
    RS state = RS::IDLE;
    bool play = false;

    // `last` counts the reels still to be started, this one included, so it runs 4, 3, 2, 1 in a
    // normal start; a re-spin passes 0. The index is kept from the previous landing.
    void Begin(int last) {
        play = true;
        speed = ReelLine::START_SPEED;
        playTime = 0.0F;
        state = RS::START;
        beginSeq = 4 - last;
    }

    // Moves with the speed left by the previous frame, then changes state and speed. The step at
    // the end of a symbol must come first, since both stopping and landing are decided only there.
    void Update(float dt) {
        if (!play) return;
        constexpr float height = static_cast<float>(Define::REEL_HEIGHT);
        y -= dt * speed;
        // At most one symbol passes per frame: the clamp drops any travel beyond one further
        // height, so a very long frame slows the reel instead of skipping positions.
        if (y < -height) {
            y += height;
            y = std::max(y, -height);
            index = Wrap18(index - 1);
            // MAX_SPEED leaves index at result + 5 and the step above has already moved it on, so
            // this matches only after a full turn. Five more symbols then remain to the result.
            if (state == RS::WAIT_STOP && Wrap18(index - 5) == result) {
                state = RS::STOPING;
                speed = ReelLine::STOP_SPEED;
            }
            // Both conditions must hold at the same symbol step. A reel still faster than
            // LAND_SPEED when it meets the result goes round once more.
            if (state == RS::STOPING && index == result && speed <= ReelLine::LAND_SPEED) {
                y = 0.0F;
                play = false;
            }
        }
        switch (state) {
            case RS::STOPING: speed = std::max(ReelLine::MIN_SPEED, speed - ReelLine::DECEL * dt); break;
            case RS::MAX_SPEED:
                playTime += dt;
                // The hold grows with the starting order so that reels land one after another:
                // 0.5, 0.7, 0.9 and 1.1 s for beginSeq 0 to 3, and 1.3 s for a re-spin.
                if (playTime >= 1.3F - 0.2F * static_cast<float>(4 - beginSeq)) {
                    index = Wrap18(result + 5);
                    state = RS::WAIT_STOP;
                }
                break;
            case RS::START:
                speed += ReelLine::ACCEL * dt;
                if (speed >= 2200.0F) {  // ReelLine's full speed
                    speed = 2200.0F;
                    state = RS::MAX_SPEED;
                }
                break;
            default: break;
        }
    }
};

// The missile bonus as Submarine plays it, up to the moment it lets the reel go.
struct Missiles {
    // Missiles per volley; two volleys are flown, and only those of the second explode.
    static constexpr int COUNT = Submarine::MISSILE_COUNT;
    bool play = false;
    int seq = 0;
    float time = 0.0F;
    int launched = 0;
    std::array<float, COUNT> flight{};  // MoveAni's share of the path flown
    std::array<bool, COUNT> exploded{};
    std::array<float, COUNT> blast{};

    void Begin() {
        play = true;
        seq = 0;
        time = 0.0F;
        launched = 0;
        exploded = {};
    }
    // Stays true once the last blast is over, because seq 4 has no way out but another Begin.
    bool EnableReel() const { return play && seq == 4; }

    void Update(float dt) {
        if (!play) return;
        switch (seq) {
            case 0:
                // At 0.3 a second this phase takes about 3.3 s, not one second.
                time += 0.3F * dt;
                if (time >= 1.0F) {
                    time = 0.0F;
                    seq = 1;
                }
                break;
            case 1:
                time += dt;
                if (time >= 0.5F) {
                    time = 0.0F;
                    seq = 2;
                }
                break;
            case 2:
                Volley(dt, 0.5F, 0.9F);
                // The launched test guards against a flight value left from an earlier run: an
                // entry is reset only when its missile is launched. Resetting launched to 0 then
                // lets the second volley reuse the array.
                if (launched == COUNT && flight[COUNT - 1] >= 1.0F) {
                    launched = 0;
                    time = 0.0F;
                    seq = 3;
                }
                break;
            case 3: {
                Volley(dt, 0.3F, 0.8F);
                for (int k = 0; k < launched; ++k) {
                    const auto i = static_cast<std::size_t>(k);
                    if (flight[i] >= 1.0F && !exploded[i]) {
                        exploded[i] = true;
                        blast[i] = 0.0F;
                    } else if (exploded[i]) {
                        blast[i] += dt;
                    }
                    // Only the last missile's blast ends the bonus. It was launched last and flies
                    // at the same pace, so the others have exploded by then.
                    if (exploded[i] && blast[i] >= Submarine::BOMB_FALLBACK_LENGTH && k == COUNT - 1) {
                        time = 0.0F;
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
    void Volley(float dt, float every, float pace) {
        // The remainder is carried over after a launch, so the launches keep their average
        // interval at any frame rate. A new missile already flies in the frame of its launch.
        time += dt;
        if (time >= every && launched < COUNT) {
            flight[static_cast<std::size_t>(launched++)] = 0.0F;
            time -= every;
        }
        for (int k = 0; k < launched; ++k) {
            float& f = flight[static_cast<std::size_t>(k)];
            if (f < 1.0F) f += pace * dt;
        }
    }
};

}  // namespace

// fps must be above zero, as its reciprocal is the step used for every frame; 50 fps gives 0.02 s.
SpinClock::SpinClock(double fps) : m_fFps(fps), m_fDt(static_cast<float>(1.0 / fps)) {}

// Symbols without a celebration give 0, which Play ends in the frame it starts.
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

// Play depends only on the shape and the fixed step, so a result can be reused for good. This
// holds as long as Key tells apart all shapes that differ in a field Play reads. A miss writes to
// m_Known without a lock, so threads must not share a clock unguarded.
std::int64_t SpinClock::Frames(const SpinShape& shape) {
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
    std::array<Reel, Define::REEL_COUNT> reels{};
    Missiles missiles;
    State state = State::START;
    float fState = 0.0F;
    int seq = 0;
    float beginTimer = ReelManage::BEGIN_FIRST;
    std::array<int, 4> order = {0, 3, 1, 2};
    std::size_t started = 0;
    // A thunder spin has two results: the first stop is shown and paid first, and the final points
    // and celebration replace it after the re-spin. A firstStop of 0 is still a thunder spin, one
    // whose first stop pays nothing; a negative one means no thunder.
    int resultPoint = shape.firstStop >= 0 ? shape.firstStop : shape.points;
    int celebration = shape.firstStop >= 0 ? shape.firstStopCelebration : shape.celebration;
    bool thunderPending = shape.firstStop >= 0;
    bool submarinePending = shape.submarine;
    int money = 0;
    bool big = false;
    float celebrationLeft = 0.0F;
    bool celebrating = false;
    bool thunderShown = false;
    float thunderTime = 0.0F;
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
        fState = 0.0F;
    };
    // EnterState, as far as it moves time; it may pass on at once, as the controller's does.
    auto enter = [&](State s, std::int64_t frame, auto& self) -> void {
        setState(s);
        switch (s) {
            case State::STOP:
                // Thunder goes before the submarine, and a first stop that pays is counted out
                // before the thunder. Without thunder, the submarine's re-spin comes before any
                // payment.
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
                invokeFrame = frame;
                invokeFrom = sceneTime;
                break;
            default: break;
        }
    };

    // The spin starts in frame 0; the next starts in the frame after the one that reaches IDLE.
    constexpr std::int64_t kMostFrames = 1 << 24;
    for (std::int64_t frame = 0; frame < kMostFrames; ++frame) {
        sceneTime += static_cast<double>(dt);
        fState += dt;
        switch (state) {
            case State::START:
                beginTimer += dt;
                // One reel at most starts per frame, and the timer keeps its remainder. After the
                // fourth start the state moves on at once; those reels are already in play when
                // ROLLING first looks.
                if (beginTimer >= ReelManage::BEGIN_STEP && started < order.size()) {
                    reels[static_cast<std::size_t>(order[started])].Begin(static_cast<int>(order.size() - started));
                    ++started;
                    beginTimer -= ReelManage::BEGIN_STEP;
                }
                if (started == order.size()) setState(State::ROLLING);
                break;
            case State::ROLLING:
                if (std::none_of(reels.begin(), reels.end(), [](const Reel& r) { return r.play; })) enter(State::STOP, frame, enter);
                break;
            case State::REWARD:
                if (seq == 0) {
                    if (fState >= 1.0F) {
                        seq = 1;
                        if (big) {
                            celebrating = true;
                            celebrationLeft = CelebrationSeconds(celebration);
                        }
                    }
                } else if (big ? !celebrating : fState >= (money >= 5000 ? 6.0F : 2.0F)) {
                    setState(State::CALC);
                }
                break;
            case State::CALC:
                if (fState >= ReelManage::CALC_STEP_TIME && resultPoint > 0) {
                    // Counts down by 100, or by 200 while above 10000, with the last step taking
                    // what is left: 250 needs 3 steps, 10400 needs 2 + 100. Clearing fState drops
                    // the overshoot, so each step lasts a whole number of frames.
                    resultPoint -= std::min(resultPoint < 10001 ? 100 : 200, resultPoint);
                    fState = 0.0F;
                }
                if (resultPoint <= 0) enter(thunderPending ? State::THUNDER : State::END, frame, enter);
                break;
            case State::THUNDER:
                if (seq == 0) {
                    if (thunderShown && thunderTime / ReelManage::THUNDER_LENGTH >= 0.3F) seq = 1;
                } else if (seq == 1) {
                    if (thunderShown && thunderTime / ReelManage::THUNDER_LENGTH >= 1.0F) {
                        thunderShown = false;
                        // Begin(0) gives the longest hold at full speed. The reel moves later in
                        // this same frame, and its landing is noticed in the frame after it
                        // happens.
                        reels[respun].Begin(0);
                        seq = 2;
                    }
                } else if (!reels[respun].play) {
                    thunderPending = false;
                    resultPoint = shape.points;
                    celebration = shape.celebration;
                    // Clearing thunderPending first matters: CALC would otherwise lead back into
                    // THUNDER after the final points are paid.
                    enter(submarinePending ? State::SUBMARINE : State::REWARD, frame, enter);
                }
                break;
            case State::SUBMARINE:
                if (seq == 0) {
                    if (submarineBegun && missiles.EnableReel()) {
                        reels[respun].Begin(0);
                        seq = 1;
                    }
                } else if (!reels[respun].play) {
                    submarinePending = false;
                    resultPoint = shape.points;
                    celebration = shape.celebration;
                    enter(State::REWARD, frame, enter);
                }
                break;
            case State::END:
                // Frame numbers start at 0, so the count is one more than the number of the last
                // frame.
                if (fState >= ReelManage::END_WAIT) return frame + 1;
                break;
            default: break;
        }
        for (Reel& r : reels) r.Update(dt);
        if (celebrating) {
            celebrationLeft -= dt;
            if (celebrationLeft <= 0.0F) celebrating = false;
        }
        missiles.Update(dt);
        // Scene::IsOver: never in the frame that asked, and a wait that ends on a frame
        // boundary ends in that frame.
        if (invokeFrame >= 0 && frame > invokeFrame) {
            const double wanted = ReelManage::EVENT_DELAY;
            // Summing many steps can end a hair short of the delay and would cost a whole extra
            // frame. For a delay of 1 s the allowance is about a microsecond.
            if (sceneTime - invokeFrom >= wanted - (wanted * 1e-6 + 1e-9)) {
                invokeFrame = -1;
                if (invokeThunder) {
                    thunderShown = true;
                    thunderTime = 0.0F;
                } else {
                    submarineBegun = true;
                    // The missiles were updated above, so they first move in the next frame,
                    // whereas thunder shown here gains its first step just below.
                    missiles.Begin();
                }
            }
        }
        if (thunderShown) thunderTime += dt;
    }
    // Reached only if the spin never ends; the bound keeps the loop finite, and the count returned
    // is then just that bound.
    return kMostFrames;
}

}  // namespace coral
