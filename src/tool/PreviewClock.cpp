/*
 * Turns the random series of jellyfish and turtle waves into whole numbers of frames. The
 * constructor steps every pace and pause through the creatures' own rules once, so a series later
 * costs only draws and table look-ups. Start adds a series' length to the current frame, and the
 * header's Over compares the stored end frame with the frame it is asked about. All draws come
 * from m_Random, so adding, dropping or reordering one changes every later result for the same
 * seed.
 */
#include "tool/PreviewClock.h"

#include <algorithm>

#include "preview/MoveAni.h"
#include "preview/SeriesRules.h"

namespace coral {

PreviewClock::PreviewClock(std::uint64_t seed, double fps) : m_Random(seed), m_fDt(static_cast<float>(1.0 / fps)) {
    // The few paces and pauses there are, counted once.
    m_nJellyfishWave = WaveFrames(SeriesRules::JELLYFISH_PACE);
    for (std::size_t i = 0; i < m_nTurtleWave.size(); ++i) m_nTurtleWave[i] = WaveFrames(SeriesRules::TURTLE_PACES[i]);
    for (std::size_t s = 0; s < m_nPause.size(); ++s) m_nPause[s] = PauseFrames(static_cast<int>(s));
}

// A mover flies its path frame by frame, as the creature moves it.
std::int64_t PreviewClock::WaveFrames(float pace) const {
    // Stepping rather than dividing keeps the float rounding of the mover itself; the cap ends the
    // loop for a pace that never arrives.
    MoveAni move;
    move.Init({}, {}, pace);
    std::int64_t frames = 0;
    while (!move.IsOver() && frames < (1 << 20)) {
        move.Update(m_fDt);
        ++frames;
    }
    return frames;
}

std::int64_t PreviewClock::PauseFrames(int seconds) const {
    float waited = 0.0F;
    std::int64_t frames = 0;
    // The first frame is counted before the test, so even a pause of 0 seconds lasts one frame.
    do {
        waited += m_fDt;
        ++frames;
    } while (!SeriesRules::PauseOver(waited, static_cast<float>(seconds)) && frames < (1 << 20));
    return frames;
}

std::int64_t PreviewClock::SeriesFrames(int kind, bool real) {
    const int slot = Slot(kind);
    if (slot < 0) return 0;
    auto draw = [this](int a, int b) { return Draw(a, b); };
    auto wave = [&]() -> std::int64_t {
        if (slot == 0) return m_nJellyfishWave;
        // The wave is through when its slowest turtle is; every row draws its size, swimming or not.
        std::array<float, SeriesRules::TURTLE_ROWS> size{};
        for (float& s : size) s = m_Random.Range(SeriesRules::TURTLE_SIZE_MIN, SeriesRules::TURTLE_SIZE_MAX);
        const float biggest = *std::max_element(size.begin(), size.end());
        std::array<bool, SeriesRules::TURTLE_ROWS> swims{};
        const int upper = Draw(2, 3);
        for (int i = 0; i < upper; ++i) swims[static_cast<std::size_t>(i)] = true;
        for (int i = SeriesRules::TURTLE_UPPER_ROWS; i < SeriesRules::TURTLE_ROWS; ++i) swims[static_cast<std::size_t>(i)] = Draw(0, 1) == 1;
        // A lower index counts as slower, so the search starts at the last pace and only moves
        // down. The exact comparison relies on TurtlePace returning a table value unchanged.
        std::size_t slowest = SeriesRules::TURTLE_PACES.size() - 1;
        for (std::size_t i = 0; i < size.size(); ++i) {
            if (!swims[i]) continue;
            const float pace = SeriesRules::TurtlePace(size[i], biggest);
            for (std::size_t p = 0; p < slowest; ++p)
                if (pace == SeriesRules::TURTLE_PACES[p]) slowest = p;
        }
        return m_nTurtleWave[slowest];
    };
    std::int64_t frames = wave();
    const int more = SeriesRules::SwarmFollowUps(real, draw);
    for (int i = 0; i < more; ++i) {
        // The pause is used as an index in whole seconds, so it is held to 0 to 14, the entries
        // m_nPause has.
        const int pause = std::clamp(SeriesRules::SwarmPause(draw), 0, static_cast<int>(m_nPause.size()) - 1);
        frames += m_nPause[static_cast<std::size_t>(pause)] + wave();
    }
    return frames;
}

// A creature already on screen goes on with its own series.
void PreviewClock::Start(int kind, bool real, std::int64_t now) {
    const int slot = Slot(kind);
    if (slot < 0 || !Over(kind, now)) return;
    m_nOverIn[static_cast<std::size_t>(slot)] = now + SeriesFrames(kind, real);
}

void PreviewClock::FakeOver() {
    m_nFakePrev = -1;
    m_nForceNight = m_Random.Range(2, 6);
}

void PreviewClock::StartFake(int kind, std::int64_t now) {
    m_nFakePrev = kind;
    Start(kind, m_nForceNight > 0, now);
}

}  // namespace coral
