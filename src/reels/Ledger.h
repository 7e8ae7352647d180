#pragma once
// The machine's money in one record. Every movement of credit, gift or books (an insertion,
// the charge of a spin together with the spin it bought, the end of a spin with what it paid,
// a pay-out, a bet change, a clear of the totals, a running win paid at a start) is one step:
// the whole record after it, written to ledger.dat in one crash-safe replace. A stop at any
// instant leaves the record before the step or the one after it, never half of one.
//
// info.dat, credit.dat and menu.json are views of the record, written after it from the same
// step, so the formats other readers know stay as they are; at a start the record is what
// counts, and a view that differs from it is written anew.
//
// The spin on the reels is part of the record from the moment it is charged until it has paid:
// a start that finds one finishes it, on the same layout, paying what it would have paid.
//
// Writing may happen on a thread of its own, so the frame that starts a spin never waits on
// the disk; what the game shows waits for the step that records it (Durable / WaitDurable).
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace coral {

class DataFolder;

class LedgerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Ledger {
public:
    static constexpr const char* LEDGER_FILE = "ledger.dat";
    static constexpr const char* INFO_FILE = "info.dat";
    static constexpr const char* CREDIT_FILE = "credit.dat";
    static constexpr const char* MENU_FILE = "menu.json";
    static constexpr std::size_t MAX_RECALL = 100;
    static constexpr std::int32_t INFO_VERSION = 20;
    // The outcome type of a recall line that is no spin: a running win paid in one piece at a start.
    static constexpr std::int32_t PAID_AT_START = -1;

    // Totals for the life of the cabinet; never cleared. Credit in units, played in half units.
    struct Meters {
        std::int64_t nIn = 0;          // credit inserted
        std::int64_t nPlayedHalves = 0;  // credit played, in half units (a 50 spin is one)
        std::int64_t nCreditOut = 0;   // credit paid out
        std::int64_t nWon = 0;         // points paid into the gift
        std::int64_t nGiftOut = 0;     // gift paid out
        friend bool operator==(const Meters&, const Meters&) = default;
    };

    // One line of the recall: a spin that has ended, or a payment made at a start.
    struct Spin {
        std::int32_t nTime = 0;  // seconds into the day on the cabinet's clock
        std::int32_t nBet = 0;
        std::int32_t nType = 0;  // the scheduled outcome's type, or PAID_AT_START
        std::array<std::int32_t, 4> nReel{};  // the final layout: each reel's top strip position
        std::int32_t nPoint = 0;  // points paid into the gift
        std::int32_t nGift = 0;   // the gift afterwards
        friend bool operator==(const Spin&, const Spin&) = default;
    };

    // The spin on the reels: everything a start needs to land it again and pay it the same.
    struct Reels {
        std::int32_t nBet = 0;
        std::int32_t nType = 0;
        std::int32_t nHalf = 0;  // its layouts pay at the 50 bet's half rates
        std::int32_t nMissile = 0;
        std::array<std::int32_t, 4> nPlay{};    // where the reels stop first
        std::array<std::int32_t, 4> nResult{};  // the final layout
        std::array<std::int32_t, 2> nEvent{-1, -1};  // thunder reel, submarine reel
        std::int32_t nFirstPay = 0;  // what the first stop pays (a thunder spin only)
        std::int32_t nFinalPay = 0;  // what the final layout pays
        std::int32_t Pays() const;
        friend bool operator==(const Reels&, const Reels&) = default;
    };

    struct State {
        std::int64_t nStep = 0;
        // info.dat
        std::int32_t nBet = 100;
        std::int32_t nBingo = 0;  // the running win's remainder, not yet handed out
        std::int32_t nFileIndex = 0;
        std::int32_t nGift = 0;
        std::int32_t nNextIndex = -1;
        // credit.dat
        std::int32_t nCredit = 0;
        std::int32_t nUseBet = 0;  // at the 50 bet: 50 when half of a unit is played
        // menu.json's settings
        std::int32_t nVolume = 100;
        std::int32_t nRotate = 0;
        Meters stMeters;
        Meters stCleared;  // the meters at the operator's last clear: the menu shows the difference
        // What the meters say the gift and the credit (in half units) are, minus what they are:
        // a machine whose books began after its money keeps that difference here, and every
        // step keeps it.
        std::int64_t nGiftBase = 0;
        std::int64_t nCreditBase = 0;
        std::optional<Reels> stReels;
        std::deque<Spin> listRecall;  // oldest first

        // The menu's four totals: credit in, winnings, credit out, gift out.
        std::array<std::int32_t, 4> Totals() const;
        std::int64_t CreditHalves() const { return std::int64_t{nCredit} * 2 - nUseBet / 50; }
        // The books agree with the money: what they say is left is what is left.
        bool Balanced() const;
        void PushRecall(const Spin& spin);
        friend bool operator==(const State&, const State&) = default;
    };

    // ---- the file ---------------------------------------------------------------------------
    static std::string Write(const State& state);
    // Throws LedgerError naming the first thing wrong.
    static State Parse(std::string_view text);
    static std::string InfoText(const State& state);
    static std::string CreditText(const State& state);
    static std::string MenuText(const State& state);

    Ledger() = default;
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    // Writes on a thread of its own from now on (the game in a window or headless); without it
    // every step is written in the call that makes it (tests, the browser).
    void UseWriterThread(bool on);
    static void SetDefaultWriterThread(bool on) { s_bThreadDefault = on; }

    enum class Found { NONE, READ, DAMAGED };
    // Reads ledger.dat. A damaged one is moved aside (the log says where); one that cannot even
    // be moved stays, and the ledger is then blocked: nothing is written over it.
    Found Load(DataFolder& folder);
    bool Blocked() const { return m_bBlocked; }
    const State& Get() const { return m_State; }

    // A step: `next` (from Get(), changed) becomes the record. Now: written before this returns;
    // false, and nothing changed, when it could not be written. Soon: the record in memory at
    // once, on disk shortly; Durable() says when.
    bool CommitNow(State next);
    // `lazy`: a step whose loss costs nothing but time (the end of a spin, which a start that
    // does not find it makes again by landing the spin once more). The writer holds it back a
    // moment, so that the next step, which holds it too, often goes to the disk in its place.
    void CommitSoon(State next, bool lazy = false);
    // The record up to `step` is on disk.
    bool Durable(std::int64_t step) const { return m_nDurable.load() >= step; }
    // Waits for the writer until the step is on disk or its write has failed; true when on disk.
    bool WaitDurable(std::int64_t step);
    // Everything on disk (the quit); false when a write failed.
    bool Flush() { return WaitDurable(m_State.nStep); }
    // The last write failed and nothing has been written since.
    bool Failing() const { return m_bFailing.load(); }
    // Tries the newest record again (the game calls it every few seconds while failing).
    void Retry();
    // The last write's failure, for the log.
    std::string LastError() const;
    // Flushed writes so far (the benchmark's count).
    std::int64_t Writes() const { return m_nWrites.load(); }

private:
    struct Texts {
        std::int64_t nStep = 0;
        std::string strLedger, strInfo, strCredit, strMenu;
    };
    static Texts TextsOf(const State& state);
    bool WriteTexts(const Texts& texts);  // holds m_WriteLock
    void Post(Texts texts, bool lazy = false);
    // The writer writes what it holds back now; callers hold m_QueueLock.
    void Hurry() {
        m_bHurry = true;
        m_Wake.notify_all();
    }
    void WriterLoop();
    void StopWriter();

    DataFolder* m_pFolder = nullptr;
    State m_State;
    bool m_bBlocked = false;

    std::mutex m_WriteLock;  // one write at a time, whichever thread makes it
    std::array<std::string, 3> m_listViews;  // the view texts last written
    std::atomic<std::int64_t> m_nDurable{0};
    std::atomic<bool> m_bFailing{false};
    std::atomic<std::int64_t> m_nWrites{0};
    mutable std::mutex m_ErrorLock;
    std::string m_strError;

    // The writer thread and what waits for it.
    std::thread m_Writer;
    std::mutex m_QueueLock;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::optional<Texts> m_Pending;
    bool m_bLazy = false;   // the pending record may wait
    bool m_bHurry = false;  // someone waits for the disk: nothing waits
    bool m_bBusy = false;
    bool m_bStop = false;
    static inline bool s_bThreadDefault = false;
};

}  // namespace coral
