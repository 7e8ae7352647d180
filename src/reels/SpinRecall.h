#pragma once
// recall.dat, as the game kept it before its money became one ledger (ledger.dat): the last
// hundred spins (time, bet, outcome, final layout, points paid, gift after), and the one payment
// that had been shown on the cabinet but might not have reached info.dat yet. A machine that
// starts with no ledger reads it once, finishes what it says, and carries it over. That payment says what the gift and the operator's winnings must come to once
// it is saved, so a game stopped at any instant, however it was stopped, finishes it at the next
// start exactly once: the gift is raised only up to its target, the accounting only by what it
// had not booked. Everything lives in recall.dat, written whole and crash-safely, with a check
// sum that refuses a damaged file rather than pay from it.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "reels/Ledger.h"

namespace coral {

class DataFolder;

class RecallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SpinRecall {
public:
    static constexpr const char* RECALL_FILE = "recall.dat";
    static constexpr std::size_t MAX_SPINS = 100;
    // The outcome type of a line that is no spin: a running win paid in one piece at a start.
    static constexpr std::int32_t PAID_AT_START = -1;

    using Spin = Ledger::Spin;

    // A payment on its way to the disk.
    struct Owed {
        std::int32_t nGift = 0;    // what info.dat's gift comes to once it is saved
        std::int32_t nBingo = 0;   // the running win's remainder that save holds
        std::int32_t nBooked = 0;  // the accounting's winnings when it was shown
        std::int32_t nBook = 0;    // points of it not booked then
        std::int32_t nPaidAtStart = 0;  // of nGift, a running win paid in one piece at a start
        bool bSpin = false;        // the spin below is waiting for this save
        Spin stSpin;
        friend bool operator==(const Owed&, const Owed&) = default;
    };

    // The operator's clear of the totals, recorded before menu.json is written: a start that
    // finds the totals as they stood before it knows the clear never landed, and undoes it here.
    struct Clear {
        std::int32_t nWinnings = 0;  // the totals before the clear
        std::int32_t nGiftOut = 0;
        std::int32_t nOffset = 0;    // the offset before it
        friend bool operator==(const Clear&, const Clear&) = default;
    };

    struct Data {
        // The gift minus what the accounting says it should be, set when the operator clears
        // the totals: the start's check compares against it.
        std::int32_t nOffset = 0;
        std::optional<Clear> clear;
        std::optional<Owed> owed;
        std::deque<Spin> spins;  // oldest first, at most MAX_SPINS
        friend bool operator==(const Data&, const Data&) = default;
    };

    // What a start has to pay to finish a payment a stop interrupted.
    struct Resume {
        std::int32_t nGift = 0;  // into the gift, already booked in part
        std::int32_t nBook = 0;  // into the accounting's winnings
    };

    static std::string Write(const Data& data);
    // Throws RecallError naming the first thing wrong.
    static Data Parse(std::string_view text);

    // Reads recall.dat. A damaged one moves aside (the log says where) and the recall starts
    // empty; one that cannot even be moved stays, and nothing is written over it.
    void Load(DataFolder& folder);
    const Data& Get() const { return m_Data; }
    // The payment waiting, if any, is in info.dat: its spin joins the list.
    void Confirm();

    // ---- at a start -----------------------------------------------------------------------
    // info.dat has been read (`gift`, `bingo`) and the accounting loaded (`winnings`). Works out
    // what a stop left unpaid, records the whole payment, including a running win's remainder
    // (`bingo`, which it may change), as in flight before anything is paid, and returns the
    // part not paid through `bingo`.
    Resume ResumeAtStart(std::int32_t gift, std::int32_t& bingo, std::int32_t winnings);
    // A fresh start or a new format: nothing waiting can be paid against it.
    void Drop();
    // menu.json is loaded: a clear recorded but not found in it is undone.
    void SettleClear(std::int32_t winnings, std::int32_t giftOut);

    static std::int32_t SecondsOfDay();

    // info.dat is read field by field and what cannot be read is left as it was, and the next
    // save writes over the file: one that is not six whole numbers is copied aside first, so
    // the operator can still see what it held. Returns the copy's path.
    static std::optional<std::string> KeepDamagedProgress(DataFolder& folder);

private:
    void Push(const Spin& spin);
    bool Save();

    DataFolder* m_pFolder = nullptr;
    Data m_Data;
    bool m_bUnsaved = false;   // the file is behind the recall in memory
    bool m_bBlocked = false;   // a damaged file stays in place: write nothing over it
};

}  // namespace coral
