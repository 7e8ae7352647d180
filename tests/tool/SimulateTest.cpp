// simulate on the real engine, with a table whose return can be worked out by hand, and the
// tables we ship.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TableFixture.h"
#include "shell/Main.h"
#include "tool/Simulator.h"
#include "tool/SpinClock.h"
#include "tool/TableCheck.h"
#include "tool/TableSource.h"

namespace coral {
namespace {

using Json = nlohmann::ordered_json;
using testing::ScratchDir;
using testing::SourceOf;
using testing::TinyTable;
using testing::Tool;

SimulateConfig Tiny(double secondsPerSpin, std::int64_t spins) {
    SimulateConfig c;
    c.table = TinyTable();
    c.bet = 100;
    c.spins = spins;
    c.seed = 7;
    c.threads = 1;
    c.secondsPerSpin = secondsPerSpin;
    return c;
}

// The tiny table's schedule pays 7000 points per 100 entries whatever the draws, and one
// entry is taken per 6 seconds of play. So the return per bet of 100 is 70 % of the share of
// spins that find an entry: all of them at 6 s a spin, half at 3 s, and (capped by nothing)
// twice the entries at 12 s.
std::vector<std::string> ShippedSources() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(CORAL_TABLE_SOURCE_DIR))
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Simulator, ReturnOfATableWorkedOutByHand) {
    struct Case {
        double seconds;
        double rtp;
    };
    for (Case c : {Case{6.0, 0.70}, Case{3.0, 0.35}, Case{12.0, 1.40}}) {
        Simulator sim(Tiny(c.seconds, 40000));
        const SimulateStats st = sim.Run();
        ASSERT_EQ(st.spins, 40000);
        const double rtp = static_cast<double>(st.scheduled) / (40000.0 * 100.0);
        // Only the schedule running at the end is part-paid: at most 7000 of 2.8 million points
        // per 0.70, plus the win still being paid out.
        EXPECT_NEAR(rtp, c.rtp, 0.005 * c.rtp / 0.70) << c.seconds;
        EXPECT_NEAR(static_cast<double>(st.entriesTaken) / 40000.0, c.seconds / 6.0, 0.01) << c.seconds;
    }
}

TEST(Simulator, CountsWinsSequencesAndExposureOfTheTinyTable) {
    Simulator sim(Tiny(6.0, 20000));
    const SimulateStats st = sim.Run();
    // Per schedule: ten sea squirts of 200 and one target win of 5000, shown as its first
    // payment (a 5000-point win has no pieces), then one to three teaser layouts of 100. The
    // layout of the four targets may show another line beside them; nothing else pays.
    const auto builds = static_cast<std::uint64_t>(st.scheduleBuilds);
    std::uint64_t bigSpins = 0;
    for (std::size_t v = 5000; v < st.histogram.size(); ++v) bigSpins += st.histogram[v];
    std::uint64_t others = 0;
    for (std::size_t v = 1; v < 5000; ++v)
        if (v != 100 && v != 200) others += st.histogram[v];
    EXPECT_EQ(others, 0U);
    EXPECT_NEAR(static_cast<double>(st.histogram[200]), 10.0 * static_cast<double>(builds), 10.0);
    EXPECT_NEAR(static_cast<double>(bigSpins), static_cast<double>(builds), 1.0);
    EXPECT_GE(st.histogram[100], bigSpins - 1);
    EXPECT_LE(st.histogram[100], 3 * bigSpins);
    EXPECT_EQ(st.winningSpins, static_cast<std::int64_t>(st.histogram[100] + st.histogram[200] + bigSpins));
    EXPECT_EQ(st.extraTeaser, static_cast<std::int64_t>(100 * st.histogram[100]));
    EXPECT_EQ(st.extraFirstStop, 0);  // no thunder in this table
    EXPECT_EQ(st.scheduled, static_cast<std::int64_t>(200 * st.histogram[200] + 5000 * bigSpins));
    EXPECT_EQ(st.paid, st.scheduled + st.extraTeaser + st.extraBigLines + st.extraOther);
    ASSERT_EQ(st.sequences.size(), 1U);
    EXPECT_EQ(st.sequences.begin()->first, 5000);
    EXPECT_EQ(st.surpriseWins, 0);
    EXPECT_EQ(st.peakUnpaid, 5000);
    // The lead-in is a night of 10 to 20 spins and a turtle of 2 to 20 before the payment.
    ASSERT_FALSE(st.lags.empty());
    EXPECT_GE(st.lags.begin()->first, 12);
    EXPECT_LE(st.lags.rbegin()->first, 40);
    // A schedule of 100 entries with 11 wins cannot lose for longer than one schedule and
    // the lead-in of a win.
    EXPECT_LE(st.longestLosing, 100 + 40);
}

// In game time too, where every stream composes its spins with picks of its own.
TEST(Simulator, ResultOfASeedDoesNotDependOnTheThreads) {
    for (const bool gameTime : {false, true}) {
        SCOPED_TRACE(gameTime);
        SimulateConfig c = Tiny(4.5, 7500);
        c.gameTime = gameTime;
        c.streamSpins = 1000;  // eight streams, the last one short
        c.threads = 1;
        const SimulateStats one = Simulator(c).Run();
        c.threads = 3;
        const SimulateStats three = Simulator(c).Run();
        c.threads = 8;
        const SimulateStats eight = Simulator(c).Run();
        EXPECT_TRUE(one == three);
        EXPECT_TRUE(one == eight);
        EXPECT_EQ(one.spins, 7500);

        c.seed = 8;
        EXPECT_FALSE(Simulator(c).Run() == one);
    }
}

// The walk over blank entries and plain low wins outside the engine must be the engine's walk
// exactly: same seed, same figures, at every bet and pace, over schedule rebuilds and win
// sequences. A pace that is no whole number of ticks, a pace of one tick (thousands of spins
// to a worth), and one so slow that play time piles up to the controller's cap between the
// wins are among them, and walks over several batches, whose ends fall inside stretches.
TEST(Simulator, FastBlankWalkChangesNothing) {
    struct Case {
        int bet;
        double seconds;
        std::int64_t spins = 20000;
    };
    for (Case c : {Case{100, 4.5}, Case{300, 4.5}, Case{50, 7.0}, Case{200, 13.0}, Case{100, 4.37}, Case{300, 0.001},
                   Case{200, 3000.0}, Case{100, 4.5, 3 * Simulator::BATCH_SPINS + 77},
                   Case{300, 6.0, 2 * Simulator::BATCH_SPINS + 5}}) {
        SimulateConfig config = Tiny(c.seconds, c.spins);
        config.table = testing::WindowTable();
        config.bet = c.bet;
        config.fastBlanks = true;
        const SimulateStats fast = Simulator(config).Run();
        config.fastBlanks = false;
        const SimulateStats slow = Simulator(config).Run();
        EXPECT_TRUE(fast == slow) << "bet " << c.bet << ", " << c.seconds << " s: paid " << fast.paid << " against " << slow.paid;
        if (c.seconds >= 1) {  // a spin of one tick barely walks
            EXPECT_GT(fast.sequences.size(), 1U);
            EXPECT_GT(fast.extraTeaser, 0);  // the teasers after a win are walked too
        }
    }
    SimulateConfig tiny = Tiny(6.0, 20000);
    const SimulateStats fast = Simulator(tiny).Run();
    tiny.fastBlanks = false;
    EXPECT_TRUE(fast == Simulator(tiny).Run());
}

// In game time the blank spins are stepped outside the engine's spin, with its day and night
// draws and the creatures' clock: the same figures at every bet, over rebuilds, win sequences
// and their previews, and with sessions that end on a frame count inside a stretch of blanks.
TEST(Simulator, FastBlankWalkChangesNothingInGameTime) {
    struct Case {
        int bet;
        double sessionSeconds = 0;
        std::int64_t spins = 20000;
        int shipped = -1;  // a shipped table, whose low wins and fake previews are many
    };
    const TableSet shipped = TableSource::ReadJsonFiles(ShippedSources());
    for (Case c : {Case{50}, Case{100}, Case{200}, Case{300}, Case{100, 3000.0}, Case{300, 1234.5},
                   Case{200, 0, Simulator::BATCH_SPINS + 77}, Case{200, 0, 40000, 1}, Case{300, 0, 40000, 1},
                   Case{300, 0, 40000, 3}}) {
        SimulateConfig config = Tiny(4.5, c.spins);
        config.table = c.shipped < 0 ? testing::WindowTable() : shipped.tables.at(static_cast<std::size_t>(c.shipped)).info;
        config.bet = c.bet;
        config.gameTime = true;
        config.sessionSeconds = c.sessionSeconds;
        config.fastBlanks = true;
        const SimulateStats fast = Simulator(config).Run();
        config.fastBlanks = false;
        const SimulateStats slow = Simulator(config).Run();
        EXPECT_TRUE(fast == slow) << "table " << c.shipped << ", bet " << c.bet << ", sessions of " << c.sessionSeconds
                                  << " s: paid " << fast.paid << " against " << slow.paid << ", spins " << fast.spins
                                  << " against " << slow.spins;
        EXPECT_GT(fast.sequences.size(), c.shipped < 0 ? 1U : 0U);  // big wins were played
        if (c.sessionSeconds > 0) {
            EXPECT_GT(fast.sessions.size(), 1U);
        }
    }
}

// Play time is counted in 1/256 s; the pace is rounded to that, and what was played is what
// the report and its command line say.
// A batch holds what its spins paid: a stream of b batches is the start of a longer one, so
// batch b is what the longer run paid beyond the shorter. Wins on a batch's last spin, and
// batch ends inside the walk's stretches of blanks, go to the right batch.
TEST(Simulator, BatchesHoldWhatTheirSpinsPaid) {
    for (const double seconds : {4.5, 13.0}) {
        SCOPED_TRACE(seconds);
        constexpr int kBatches = 8;
        std::vector<std::int64_t> paidThrough = {0};
        SimulateStats longest;
        for (int b = 1; b <= kBatches; ++b) {
            SimulateConfig config = Tiny(seconds, b * Simulator::BATCH_SPINS);
            config.table = testing::WindowTable();
            const SimulateStats st = Simulator(config).Run();
            paidThrough.push_back(st.paid);
            if (b == kBatches) longest = st;
        }
        ASSERT_EQ(longest.batchPaid.size(), static_cast<std::size_t>(kBatches));
        for (std::size_t b = 0; b < kBatches; ++b)
            EXPECT_EQ(longest.batchPaid[b], paidThrough[b + 1] - paidThrough[b]) << "batch " << b;
    }
}

TEST(Simulator, PaceIsPlayedToTheTick) {
    EXPECT_EQ(Simulator(Tiny(4.5, 1)).Config().secondsPerSpin, 4.5);
    EXPECT_EQ(Simulator(Tiny(4.37, 1)).Config().secondsPerSpin, 1119.0 / 256.0);
    EXPECT_EQ(Simulator(Tiny(0.0001, 1)).Config().secondsPerSpin, 1.0 / 256.0);
    EXPECT_EQ(Simulator(Tiny(0, 1)).Config().secondsPerSpin, Simulator::AVERAGE_SPIN_SECONDS);

    ScratchDir dir;
    const auto src = dir.Write("tiny.json", SourceOf({TinyTable()}).dump());
    auto r = Tool({"simulate", src, "--table", "0", "--bet", "100", "--spins", "1000", "--seed", "1", "--seconds-per-spin",
                   "4.37", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["seconds_per_spin"].get<double>(), 1119.0 / 256.0);
    EXPECT_NE(j["reproduce"]["command"].get<std::string>().find("--seconds-per-spin 4.37109375"), std::string::npos);
}

TEST(Simulator, MergeAddsStreamsExactly) {
    SimulateConfig c = Tiny(4.5, 3000);
    c.streamSpins = 1000;
    Simulator sim(c);
    SimulateStats merged;
    for (int s = 0; s < 3; ++s) merged.Merge(sim.RunStream(s, 1000));
    EXPECT_TRUE(merged == sim.Run());
}

TEST(SimulateCommand, ReportsTheFiguresAndHowToReproduceThem) {
    ScratchDir dir;
    const auto src = dir.Write("tiny.json", SourceOf({TinyTable()}).dump());
    const auto plot = dir.File("run.svg");
    auto r = Tool({"simulate", src, "--table", "0", "--bet", "100", "--spins", "12000", "--seed", "5", "--threads", "2",
                   "--seconds-per-spin", "6", "--json", "--plot", plot});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_NEAR(j["return"]["scheduled_per_bet"].get<double>(), 0.70, 0.01);
    EXPECT_GT(j["return"]["per_bet"].get<double>(), j["return"]["scheduled_per_bet"].get<double>());  // the teasers
    EXPECT_EQ(j["return"]["paid"].get<std::int64_t>(),
              j["return"]["scheduled"].get<std::int64_t>() + j["return"]["extra"].get<std::int64_t>());
    EXPECT_GT(j["return"]["extras"]["teaser"].get<std::int64_t>(), 0);
    EXPECT_LE(j["return"]["ci95_low"].get<double>(), j["return"]["per_bet"].get<double>());
    EXPECT_GE(j["return"]["ci95_high"].get<double>(), j["return"]["per_bet"].get<double>());
    EXPECT_GT(j["hit_frequency"].get<double>(), 0.11);  // the teasers pay too
    EXPECT_GE(j["largest_spin"]["points"], 5000);
    EXPECT_EQ(j["win_sequences"]["largest_points"], 5000);
    EXPECT_EQ(j["exposure"]["peak_unpaid"], 5000);
    EXPECT_GT(j["sd_per_spin"].get<double>(), 0.0);
    EXPECT_NEAR(j["volatility_index"].get<double>(), 1.645 * j["sd_per_spin"].get<double>(), 1e-9);
    // Buckets in bet multiples: 200 points is [2, 5), 5000 is [50, 100).
    std::uint64_t total = 0;
    for (const auto& b : j["win_distribution"]) {
        total += b["spins"].get<std::uint64_t>();
        if (b["bet_multiple"] == "[1, 2)") {
            EXPECT_GT(b["spins"], 0);  // the teasers' 100 points
        }
        if (b["bet_multiple"] == "[2, 5)") {
            EXPECT_GT(b["spins"], 1000);
        }
        if (b["bet_multiple"] == "[50, 100)") {
            EXPECT_GT(b["spins"], 100);
        }
    }
    EXPECT_EQ(total, 12000U);
    EXPECT_EQ(j["reproduce"]["seed"], 5);
    EXPECT_EQ(j["reproduce"]["table_checksum"], TableSource::TableChecksum(TinyTable()));
    EXPECT_NE(j["reproduce"]["command"].get<std::string>().find("--seed 5"), std::string::npos);

    std::ifstream in(plot);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(svg.rfind("<?xml", 0), 0U);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);

    // The command it printed gives the same figures.
    auto text = Tool({"simulate", src, "--table", "0", "--bet", "100", "--spins", "12000", "--seed", "5", "--threads", "1",
                      "--seconds-per-spin", "6", "--json"});
    Json again = Json::parse(text.out);
    EXPECT_EQ(again["return"], j["return"]);
    EXPECT_EQ(again["win_distribution"], j["win_distribution"]);
}

// What the game pays beyond the schedule, measured by composing the spins that need it, is
// what coral-prob compose finds over as many spins of the same table, within the noise of
// either run.
TEST(Simulator, ExtrasAgreeWithTheComposedLayouts) {
    ScratchDir dir;
    const auto file = dir.WriteBytes("t.sci", TableSource::Compile(TableSource::ParseJson(SourceOf({testing::WindowTable()}).dump(), "t")));
    double composed = 0, simulated = 0;
    for (const char* seed : {"1", "2", "3"}) {
        const auto c = Tool({"compose", file, "--table", "0", "--spins", "200000", "--seed", seed, "--json"});
        ASSERT_EQ(c.code, 0) << c.err;
        const Json cj = Json::parse(c.out);
        const auto scheduled = cj["scheduled_points"].get<double>();
        composed += (cj["paid_points"].get<double>() + cj["first_stop_pays"]["points"].get<double>()) / scheduled - 1.0;
        const auto r = Tool({"simulate", file, "--table", "0", "--bet", "100", "--spins", "200000", "--seed", seed, "--json"});
        ASSERT_EQ(r.code, 0) << r.err;
        const Json ret = Json::parse(r.out)["return"];
        simulated += ret["extra"].get<double>() / ret["scheduled"].get<double>();
        EXPECT_GT(ret["extras"]["first_stop"].get<std::int64_t>(), 0);
        EXPECT_GT(ret["extras"]["teaser"].get<std::int64_t>(), 0);
    }
    EXPECT_GT(composed, 0.0);
    EXPECT_NEAR(simulated / 3, composed / 3, 0.25 * composed / 3) << "simulated " << simulated / 3 << ", composed " << composed / 3;
}

// The spin controller's own timings, as the game time plays them: what each outcome adds to
// the plainest spin, a blank one.
TEST(SpinClock, EachOutcomeTakesWhatTheControllerTakesOverIt) {
    SpinClock clock;
    const std::int64_t blank = clock.Frames(SpinShape{});
    // Four reels starting 0.15 s apart, turning and landing, then half a second of rest.
    EXPECT_GT(blank, static_cast<std::int64_t>(3.0 * SpinClock::FPS));
    EXPECT_LT(blank, static_cast<std::int64_t>(5.0 * SpinClock::FPS));
    auto win = [&](int points, int celebration = -1) {
        SpinShape s;
        s.points = points;
        s.celebration = celebration;
        return clock.Frames(s) - blank;
    };
    // A highlight of 2 s below 5000 points and 6 s from 5000 on, then the count-up: steps of
    // 100 up to 10000 points and of 200 above, two frames each.
    struct Case {
        int points;
        std::int64_t steps;
        double hold;
    };
    for (Case c : {Case{100, 1, 2.0}, {4900, 49, 2.0}, {5000, 50, 6.0}, {10000, 100, 6.0}, {20000, 150, 6.0}}) {
        SCOPED_TRACE(c.points);
        EXPECT_NEAR(static_cast<double>(win(c.points)), c.hold * SpinClock::FPS + 2.0 * static_cast<double>(c.steps), 2.0);
    }
    // A celebration holds the count-up for its whole length instead of the highlight.
    for (int symbol = 0; symbol <= 4; ++symbol) {
        SCOPED_TRACE(symbol);
        EXPECT_NEAR(static_cast<double>(win(20000, symbol) - win(20000)),
                    (1.0 + SpinClock::CelebrationSeconds(symbol) - 6.0) * SpinClock::FPS, 2.0);
    }
    EXPECT_EQ(SpinClock::CelebrationSeconds(0), 143.0F);
    EXPECT_EQ(SpinClock::CelebrationSeconds(4), 8.0F);
    // A thunder strike: half a second, the 1.2 s strike, one reel turning on its own; its first
    // stop's win is counted first. The missiles take longer still.
    SpinShape thunder;
    thunder.firstStop = 0;
    const std::int64_t strike = clock.Frames(thunder) - blank;
    EXPECT_GT(strike, static_cast<std::int64_t>(1.7 * SpinClock::FPS + 60));
    thunder.firstStop = 500;
    EXPECT_EQ(clock.Frames(thunder) - blank - strike, win(500));
    SpinShape missiles;
    missiles.submarine = true;
    EXPECT_GT(clock.Frames(missiles) - blank, static_cast<std::int64_t>(10.0 * SpinClock::FPS));
}

// In game time the pace follows the outcomes: spins that pay take longer, so fewer entries
// come per spin than at the blank spin's pace, and the report says how many spins an hour.
TEST(SimulateCommand, GameTimeReportsItsPace) {
    ScratchDir dir;
    const auto src = dir.Write("window.json", SourceOf({testing::WindowTable()}).dump());
    auto r = Tool({"simulate", src, "--table", "0", "--bet", "100", "--spins", "100000", "--seed", "4", "--game", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["time"], "game");
    SpinClock clock;
    const double blank = clock.Seconds(SpinShape{});
    const double mean = j["seconds_per_spin"].get<double>();
    EXPECT_GT(mean, blank);
    EXPECT_NEAR(j["spins_per_hour"].get<double>(), 3600.0 / mean, 1e-6);
    EXPECT_LT(j["schedule"]["entries_per_spin"].get<double>(), mean / 6.0 + 0.01);
    EXPECT_GT(j["schedule"]["entries_per_spin"].get<double>(), mean / 6.0 - 0.01);
    EXPECT_NE(j["reproduce"]["command"].get<std::string>().find("--game"), std::string::npos);
    EXPECT_NE(Tool({"simulate", src, "--table", "0", "--bet", "100", "--spins", "10", "--game", "--seconds-per-spin", "5"}).code, 0);

    // Beside it, every bet in game time; this run's bet is this run, to the point.
    const Json& every = j["every_bet_game_time"];
    ASSERT_EQ(every.size(), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(every[i]["bet"], std::vector<int>({50, 100, 200, 300})[i]);
        EXPECT_EQ(every[i]["spins"], 100000);
        EXPECT_LE(every[i]["ci95_low"].get<double>(), every[i]["per_bet"].get<double>());
        EXPECT_GE(every[i]["ci95_high"].get<double>(), every[i]["per_bet"].get<double>());
    }
    EXPECT_EQ(every[1]["per_bet"], j["return"]["per_bet"]);
    EXPECT_EQ(every[1]["spins_per_hour"], j["spins_per_hour"]);
    // Longer spins at the higher bets: fewer of them an hour.
    EXPECT_GT(every[0]["spins_per_hour"].get<double>(), every[3]["spins_per_hour"].get<double>());
    auto text = Tool({"simulate", src, "--table", "0", "--bet", "100", "--spins", "2000", "--seed", "4", "--every-bet-spins", "1000"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("every bet in game time (1000 spins each; the schedule's target is"), std::string::npos) << text.out;
    for (const char* bet : {"bet  50", "bet 100", "bet 200", "bet 300"}) EXPECT_NE(text.out.find(bet), std::string::npos) << bet;
    auto none = Tool({"simulate", src, "--table", "0", "--bet", "100", "--spins", "2000", "--seed", "4", "--every-bet-spins", "0", "--json"});
    EXPECT_FALSE(Json::parse(none.out).contains("every_bet_game_time"));
}

// A session is a machine switched on and played for its time, as a headless day is: each one
// starts a schedule of its own and ends with the last spin that starts inside its time; the
// run keeps whole sessions, in order, until it has its spins, whatever the threads.
TEST(Simulator, SessionsAreMachinesPlayedForTheirTime) {
    SimulateConfig c;
    c.table = testing::WindowTable();
    c.spins = 2000;
    c.seed = 5;
    c.gameTime = true;
    c.sessionSeconds = 600;
    c.threads = 1;
    const SimulateStats one = Simulator(c).Run();
    c.threads = 3;
    EXPECT_TRUE(Simulator(c).Run() == one);
    ASSERT_GE(one.sessions.size(), 2U);
    std::int64_t spins = 0;
    std::int64_t paid = 0;
    // Past its time by the one spin that started inside it, and no spin is as long as two
    // joker celebrations.
    SpinClock clock;
    SpinShape joker;
    joker.points = 20000;
    joker.celebration = Define::REEL_JOKER;
    const auto longest = std::llround(2 * clock.Seconds(joker) * Simulator::TICKS_PER_SECOND);
    for (const auto& s : one.sessions) {
        spins += s.spins;
        paid += s.paid;
        EXPECT_GE(s.playTicks, 600 * Simulator::TICKS_PER_SECOND);
        EXPECT_LT(s.playTicks - longest, 600 * Simulator::TICKS_PER_SECOND);
    }
    EXPECT_EQ(spins, one.spins);
    EXPECT_EQ(paid, one.paid);
    EXPECT_GE(one.spins, 2000);
    EXPECT_LT(one.spins - one.sessions.back().spins, 2000);
    // The first session is the one a run of a single spin plays whole.
    c.spins = 1;
    const SimulateStats first = Simulator(c).Run();
    ASSERT_EQ(first.sessions.size(), 1U);
    EXPECT_TRUE(first.sessions[0] == one.sessions[0]);
}

// simulate --session-seconds: the interval comes from the sessions, and the range the mean of
// a number of sessions falls in is stated beside it.
TEST(SimulateCommand, SessionsGiveTheirOwnIntervalAndTheRangeOfTheirMean) {
    ScratchDir dir;
    const auto src = dir.Write("window.json", SourceOf({testing::WindowTable()}).dump());
    const std::vector<std::string> run = {"simulate", src, "--table", "0", "--bet", "100", "--spins", "8000", "--seed", "4",
                                          "--game", "--every-bet-spins", "0", "--session-seconds", "900"};
    auto args = run;
    args.insert(args.end(), {"--mean-of-sessions", "5", "--json"});
    auto r = Tool(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const Json j = Json::parse(r.out);
    const Json& s = j["sessions"];
    EXPECT_GE(s["count"].get<int>(), 10);
    EXPECT_EQ(s["mean_of"], 5);
    EXPECT_EQ(j["reproduce"]["streams"], s["count"]);
    EXPECT_NE(j["return"]["ci_method"].get<std::string>().find("sessions"), std::string::npos);
    const double rtp = j["return"]["per_bet"].get<double>();
    const double sd = s["return_sd"].get<double>();
    EXPECT_GT(sd, 0.0);
    EXPECT_NEAR(s["mean_return_95_high"].get<double>() - rtp, 1.96 * sd / std::sqrt(5.0), 1e-9);
    EXPECT_NEAR(rtp - s["mean_return_95_low"].get<double>(), 1.96 * sd / std::sqrt(5.0), 1e-9);
    EXPECT_LT(s["mean_spins_per_hour_95_low"].get<double>(), j["spins_per_hour"].get<double>());
    EXPECT_GT(s["mean_spins_per_hour_95_high"].get<double>(), j["spins_per_hour"].get<double>());
    EXPECT_NE(j["reproduce"]["command"].get<std::string>().find("--session-seconds 900 --mean-of-sessions 5"), std::string::npos);
    auto text = Tool(run);
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("each a machine switched on"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("the mean of 20"), std::string::npos) << text.out;
    // Sessions are of game time.
    EXPECT_NE(Tool({"simulate", src, "--table", "0", "--bet", "100", "--spins", "10", "--session-seconds", "900"}).code, 0);
}

// inspect states each table's target per entry and what every bet returns in game time.
TEST(InspectCommand, StatesEveryBetsReturnInGameTimeBesideTheTarget) {
    ScratchDir dir;
    const auto src = dir.Write("window.json", SourceOf({testing::WindowTable()}).dump());
    const std::string sci = dir.File("window.sci");
    ASSERT_EQ(Tool({"build", src, "-o", sci}).code, 0);
    auto r = Tool({"inspect", sci, "--json", "--game-spins", "20000"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json t = Json::parse(r.out)["tables"][0];
    EXPECT_EQ(t["game_time_return"]["target_per_entry"], t["m_nForceProb"]);
    ASSERT_EQ(t["game_time_return"]["bets"].size(), 4U);
    EXPECT_EQ(t["game_time_return"]["bets"][3]["bet"], 300);
    EXPECT_EQ(t["game_time_return"]["bets"][3]["spins"], 20000);
    auto text = Tool({"inspect", sci, "--game-spins", "20000"});
    EXPECT_NE(text.out.find("return: the schedule's target"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("bet 300"), std::string::npos) << text.out;
}

// A bet that pays back more than it takes is said so; at the 50 bet, that it is by design.
TEST(SimulateCommand, WarnsOfABetThatReturnsMoreThanItsStake) {
    ScratchDir dir;
    const auto src = dir.Write("tiny.json", SourceOf({TinyTable()}).dump());
    struct Case {
        const char* bet;
        const char* seconds;
        bool warns;
    };
    for (Case c : {Case{"100", "6", false}, Case{"100", "12", true}, Case{"50", "12", true}}) {
        SCOPED_TRACE(::testing::Message() << c.bet << " at " << c.seconds << " s");
        auto r = Tool({"simulate", src, "--table", "0", "--bet", c.bet, "--spins", "20000", "--seed", "2", "--seconds-per-spin",
                       c.seconds, "--json"});
        ASSERT_EQ(r.code, 0) << r.err;
        const Json j = Json::parse(r.out);
        ASSERT_EQ(j["warnings"].size(), c.warns ? 1U : 0U);
        EXPECT_EQ(j["return"]["per_bet"].get<double>() > 1.0, c.warns);
        if (!c.warns) continue;
        const std::string w = j["warnings"][0];
        EXPECT_NE(w.find(std::string("the ") + c.bet + " bet returns"), std::string::npos) << w;
        EXPECT_EQ(w.find("by design") != std::string::npos, std::string(c.bet) == "50") << w;
        auto text = Tool({"simulate", src, "--table", "0", "--bet", c.bet, "--spins", "20000", "--seed", "2",
                          "--seconds-per-spin", c.seconds});
        EXPECT_NE(text.out.find("warning: " + w), std::string::npos) << text.out;
    }
}

TEST(ScheduleCommand, PlotsTheScheduleAgainstItsTargetAndCuts) {
    ScratchDir dir;
    const auto src = dir.WriteBytes("t.sci", TableSource::Compile(TableSource::ParseJson(SourceOf({testing::WindowTable()}).dump(), "t")));
    const auto plot = dir.File("schedule.svg");
    auto r = Tool({"schedule", src, "--table", "0", "--seed", "3", "--plot", plot});
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(plot);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("target (90 per entry)"), std::string::npos);
    EXPECT_NE(svg.find("window cut (200k per 10k entries)"), std::string::npos);
    EXPECT_NE(svg.find("entries by what they pay"), std::string::npos);
}

TEST(SimulateCommand, RefusesWrongArguments) {
    ScratchDir dir;
    const auto src = dir.Write("tiny.json", SourceOf({TinyTable()}).dump());
    EXPECT_EQ(Tool({"simulate", src, "--table", "1", "--bet", "100", "--spins", "10"}).code, 2);
    EXPECT_NE(Tool({"simulate", src, "--table", "0", "--bet", "150", "--spins", "10"}).code, 0);
    EXPECT_NE(Tool({"simulate", src, "--table", "0", "--bet", "100", "--spins", "0"}).code, 0);
    EXPECT_NE(Tool({"simulate", dir.File("none.sci"), "--table", "0", "--bet", "100", "--spins", "10"}).code, 0);
}

// ---- the tables we ship ----------------------------------------------------------------------

TEST(ShippedTables, AtLeastFourAndAllValid) {
    const TableSet set = TableSource::ReadJsonFiles(ShippedSources());
    ASSERT_GE(set.tables.size(), 4U);
    for (std::size_t i = 0; i < set.tables.size(); ++i) {
        EXPECT_FALSE(set.tables[i].name.empty()) << i;
        EXPECT_FALSE(set.tables[i].note.empty()) << i;
        for (const auto& p : TableCheck::Check(set.tables[i].info)) ADD_FAILURE() << set.tables[i].name << ": " << p.message;
    }
}

TEST(ShippedTables, EveryScheduleMeetsItsReturnWithoutAGuard) {
    const TableSet set = TableSource::ReadJsonFiles(ShippedSources());
    Main::SetLogging(true);
    for (const auto& t : set.tables) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            Main::ClearLog();
            RandomSource random(seed);
            ProbManage::Services services;
            services.random = &random;
            ProbManage engine(services);
            engine.m_Prob.push_back(std::make_unique<ProbManage::ProbInfo>(t.info));
            engine.m_bTableComplete = true;
            engine.Make();
            const std::int64_t n = engine.ScheduleLength();
            ASSERT_EQ(n, std::int64_t{t.info.m_nTotal} * 100);
            std::int64_t total = 0;
            for (int i = 0; i < n; ++i) {
                const auto& e = engine.Entry(i);
                total += e.nType >= 100 ? e.nPoint : std::int64_t{e.nPoint} * e.nAllot;
            }
            EXPECT_LE(std::abs(total - std::int64_t{t.info.m_nForceProb} * n), n) << t.name << " seed " << seed;
            // A guard of the schedule builder speaks as "make prob : " and a sentence; the
            // ordinary line is "make prob : " and the table number.
            const std::string& log = Main::LogText();
            for (std::size_t at = log.find("make prob : "); at != std::string::npos; at = log.find("make prob : ", at + 1)) {
                const char next = log[at + 12];
                EXPECT_TRUE(next >= '0' && next <= '9') << t.name << ": " << log.substr(at, 160);
            }
        }
    }
    Main::SetLogging(false);
    Main::ClearLog();
}

TEST(ShippedTables, TheBuildCompiledThemIntoTheAssets) {
    const std::string shipped = std::string(CORAL_ASSET_OUTPUT_DIR) + "/prob.sci";
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    auto r = Tool({"validate", shipped});
    EXPECT_EQ(r.code, 0) << r.out;
    std::ifstream in(shipped, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, TableSource::Compile(TableSource::ReadJsonFiles(ShippedSources())));
}

}  // namespace
}  // namespace coral
