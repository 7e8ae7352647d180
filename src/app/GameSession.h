#pragma once
// One run of the game program: the scene it starts in, the operator's set-up asked for on the
// command line (credit, bet, automatic play), a replayed input script, and the figures of the
// run — what the spin controller did, the money, and what every frame cost.
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coral {

class Engine;
class InputScript;
class SdlBackend;

struct SessionOptions {
    int nInsert = 0;           // credit insertions once the cabinet runs
    bool bAuto = false;        // automatic play on once the cabinet runs
    std::optional<int> nBet;   // 50, 100, 200 or 300, chosen while the machine is empty
    std::optional<int> nTable; // table number counted from 1, made current before the first spin
    std::string strInput;      // an input script to replay
};

struct Shot {
    double dSeconds = 0.0;
    std::string strFile;
};

// A shot taken the first time something happens, a moment after it began: "reward" (a win
// shown), "count" (counted into the gift), "thunder", "submarine", "celebration", "night",
// "creature" (a teaser on screen).
struct Moment {
    std::string strName;
    std::string strFile;
    double dDelay = 0.0;  // seconds after the moment began
};

// What frames cost, in a histogram of 0.1 microsecond steps up to 10 ms, so a day of frames
// takes no more memory than an hour.
class FrameTimes {
public:
    void Add(double micros);
    std::uint64_t Count() const { return m_nCount; }
    double Quantile(double q) const;
    double Max() const { return m_dMax; }
    double Mean() const { return m_nCount == 0 ? 0.0 : m_dSum / static_cast<double>(m_nCount); }

private:
    static constexpr std::size_t BINS = 100000;
    std::vector<std::uint32_t> m_listBins = std::vector<std::uint32_t>(BINS + 1, 0);
    std::uint64_t m_nCount = 0;
    double m_dSum = 0.0;
    double m_dMax = 0.0;
};

class GameSession {
public:
    GameSession(Engine& engine, SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False (and a message) for a scene the game does not have or an input script it cannot read.
    bool Load(std::string_view scene);
    // `seconds` of game time at the back end's fixed frame time.
    void RunHeadless(double seconds);
    // A window: until the player quits, or `seconds` of play when given.
    void RunWindow(double seconds);
    // One frame of a window's run: the screen's settings, the player's input, the frame and
    // its picture. False once the game is ending. The browser's page runs on this.
    bool WindowFrame();
    // Off-screen frames at a fixed frame time for `seconds` (or until the last shot), writing
    // each shot when its time or its moment comes.
    bool RunShots(SdlBackend& backend, std::vector<Shot> shots, std::vector<Moment> moments, double seconds,
                  float frameTime, std::string* error);
    static bool KnownMoment(std::string_view name);

    // One frame of `dt` seconds, timed; what the runs above are made of, and what tests and
    // benchmarks step.
    void Frame(float dt);

    nlohmann::json Summary() const;
    const FrameTimes& Times() const { return m_Times; }
    // The most a frame that started a spin took (the composition of its layout included).
    double WorstSpinStartMicros() const { return m_dWorstBegin; }
    // The cabinet has taken the operator's set-up and runs.
    bool Running() const { return m_bSetUp; }

private:
    void SetUpCabinet();
    // Whether the named moment is happening in this frame.
    bool Happening(std::string_view name) const;

    Engine& m_Engine;
    SessionOptions m_Options;
    std::unique_ptr<InputScript> m_upScript;
    bool m_bSetUp = false;
    FrameTimes m_Times;
    double m_dWorstBegin = 0.0;
    std::int64_t m_nLastSpins = 0;
    std::array<double, 10> m_listStateSeconds{};  // game seconds in each spin state
    double m_dLoadMicros = 0.0;
    std::int64_t m_nGiftAtSetUp = 0;
    std::int64_t m_nWinningsAtSetUp = 0;
    unsigned m_nScreenApplied = 0;
};

}  // namespace coral
