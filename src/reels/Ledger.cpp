/*
 * Turns a State into checked text and back, and puts each new State on disk, within the call or
 * through a writer thread. CommitNow and CommitSoon number the step, TextsOf renders the record
 * with its three views, and WriteTexts stores them, the record first. The writer works on rendered
 * Texts and never touches m_State, which belongs to the calling thread; m_Pending and the flags
 * beside it are shared under m_QueueLock, with m_Wake calling the writer and m_Done answering.
 * Load comes before any step meant for the disk, since it sets the folder and the starting record.
 */
#include "reels/Ledger.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/CheckLine.h"
#include "platform/DamagedFile.h"
#include "platform/Files.h"
#include "platform/LogPanel.h"
#include "rules/Define.h"

namespace coral {

namespace {

constexpr std::string_view HEADER = "coral ledger 1";


// The fold puts one space before each value, the form Split reads back: word "credit" with 3 and
// 50 gives "credit 3 50".
template <typename... Values>
void Line(std::string& out, std::string_view word, const Values&... values) {
    out += word;
    ((out += ' ', out += std::to_string(values)), ...);
    out += '\n';
}

template <std::size_t N>
void Append(std::string& out, const std::array<std::int32_t, N>& values) {
    for (std::int32_t v : values) {
        out += ' ';
        out += std::to_string(v);
    }
}

// One line split at single spaces into a word and whole numbers; nothing else passes.
struct Fields {
    // A view into the text being parsed, so that text must outlive the Fields.
    std::string_view word;
    std::vector<std::int64_t> values;
    std::size_t number = 0;

    std::string Where() const { return "line " + std::to_string(number); }
    std::int32_t Int(std::size_t i, std::int64_t lo = std::numeric_limits<std::int32_t>::min(),
                     std::int64_t hi = std::numeric_limits<std::int32_t>::max()) const {
        // Parse calls Expect for the exact count before it reads a field, so the index is in range
        // by then.
        const std::int64_t v = values.at(i);
        if (v < lo || v > hi)
            throw LedgerError(Where() + " (" + std::string(word) + "): " + std::to_string(v) + " is out of range");
        return static_cast<std::int32_t>(v);
    }
    std::int32_t Reel(std::size_t i) const { return Int(i, 0, Define::REEL_LINE_COUNT - 1); }
};

// "credit 3 50" gives the word "credit" and the values 3 and 50. A doubled or trailing space makes
// an empty field, which is refused like a stray letter, a plus sign or a number too large for 64
// bits.
Fields Split(std::string_view text, std::size_t number) {
    Fields f;
    f.number = number;
    std::size_t space = text.find(' ');
    f.word = text.substr(0, space);
    while (space != std::string_view::npos) {
        text.remove_prefix(space + 1);
        space = text.find(' ');
        const std::string_view field = text.substr(0, space);
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        if (field.empty() || ec != std::errc() || end != field.data() + field.size())
            throw LedgerError(f.Where() + " has \"" + std::string(field.substr(0, 20)) + "\" where a whole number belongs");
        f.values.push_back(v);
    }
    return f;
}

void Expect(const Fields& f, std::string_view word, std::size_t count) {
    if (f.word != word || f.values.size() != count)
        throw LedgerError(f.Where() + " is not the " + std::string(word) + " line");
}

void WriteMeters(std::string& out, std::string_view word, const Ledger::Meters& m) {
    Line(out, word, m.nIn, m.nPlayedHalves, m.nCreditOut, m.nWon, m.nGiftOut);
}

// The five values fill Meters by position, so the order here, in WriteMeters and in the struct's
// declaration must stay the same.
Ledger::Meters ReadMeters(const Fields& f, std::string_view word) {
    Expect(f, word, 5);
    for (std::int64_t v : f.values)
        if (v < 0) throw LedgerError(f.Where() + ": a meter below zero");
    return {f.values[0], f.values[1], f.values[2], f.values[3], f.values[4]};
}

}  // namespace

// Added in 64 bits, so two large pays cannot overflow before the clamp.
std::int32_t Ledger::Reels::Pays() const { return Clamp32(std::int64_t{nFirstPay} + nFinalPay); }

std::array<std::int32_t, 4> Ledger::State::Totals() const {
    return {Clamp32(stMeters.nIn - stCleared.nIn), Clamp32(stMeters.nWon - stCleared.nWon),
            Clamp32(stMeters.nCreditOut - stCleared.nCreditOut), Clamp32(stMeters.nGiftOut - stCleared.nGiftOut)};
}

// Credit is compared in half units, so a half-played unit needs no fraction. With 10 in, 3 halves
// played, 2 paid out and a base of 0, the meters give 20 - 3 - 4 = 13; a credit of 7 with nUseBet
// 50 gives 14 - 1 = 13 as well.
bool Ledger::State::Balanced() const {
    const Meters& m = stMeters;
    return m.nWon - m.nGiftOut + nGiftBase == nGift &&
           m.nIn * 2 - m.nPlayedHalves - m.nCreditOut * 2 + nCreditBase == CreditHalves();
}

void Ledger::State::PushRecall(const Spin& spin) {
    listRecall.push_back(spin);
    while (listRecall.size() > MAX_RECALL) listRecall.pop_front();
}

// Parse reads lines and fields by position, so a change in the order or number of values here
// needs the same change there. The reels line appears only while a spin is on the reels, and
// always before the spin lines.
std::string Ledger::Write(const State& s) {
    std::string out(HEADER);
    out += '\n';
    Line(out, "step", s.nStep);
    Line(out, "info", s.nBet, s.nBingo, s.nFileIndex, s.nGift, s.nNextIndex);
    Line(out, "credit", s.nCredit, s.nUseBet);
    Line(out, "menu", s.nVolume, s.nRotate);
    WriteMeters(out, "meters", s.stMeters);
    WriteMeters(out, "cleared", s.stCleared);
    Line(out, "base", s.nGiftBase, s.nCreditBase);
    if (s.stReels) {
        const Reels& r = *s.stReels;
        out += "reels";
        Append(out, std::array<std::int32_t, 4>{r.nBet, r.nType, r.nHalf, r.nMissile});
        Append(out, r.nPlay);
        Append(out, r.nResult);
        Append(out, r.nEvent);
        Append(out, std::array<std::int32_t, 2>{r.nFirstPay, r.nFinalPay});
        out += '\n';
    }
    for (const Spin& sp : s.listRecall) {
        out += "spin";
        Append(out, std::array<std::int32_t, 3>{sp.nTime, sp.nBet, sp.nType});
        Append(out, sp.nReel);
        Append(out, std::array<std::int32_t, 2>{sp.nPoint, sp.nGift});
        out += '\n';
    }
    return WithCheckLine(std::move(out));
}

// Builds a fresh State and returns it only when the whole text has passed; a throw on the way
// leaves the caller's own record untouched.
Ledger::State Ledger::Parse(std::string_view text) {
    std::string why;
    const std::optional<std::string_view> checked = CheckedBody(text, &why);
    if (!checked) throw LedgerError(why);
    const std::string_view body = *checked;

    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t end = body.find('\n', start);
        lines.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty() || lines[0] != HEADER) throw LedgerError("it does not start with \"" + std::string(HEADER) + "\"");
    constexpr std::size_t FIXED = 8;  // the header and the seven lines every record has
    if (lines.size() < FIXED) throw LedgerError("it ends after " + std::to_string(lines.size()) + " lines");
    std::vector<Fields> f;
    for (std::size_t i = 1; i < lines.size(); ++i) f.push_back(Split(lines[i], i + 1));

    State s;
    Expect(f[0], "step", 1);
    s.nStep = f[0].values[0];
    if (s.nStep < 0) throw LedgerError("line 2: a step below zero");
    Expect(f[1], "info", 5);
    s.nBet = f[1].Int(0);
    s.nBingo = f[1].Int(1, 0);
    s.nFileIndex = f[1].Int(2);
    s.nGift = f[1].Int(3, 0);
    s.nNextIndex = f[1].Int(4);
    Expect(f[2], "credit", 2);
    s.nCredit = f[2].Int(0, 0);
    s.nUseBet = f[2].Int(1, 0, 50);
    // The range check above lets 1 to 49 through. CreditHalves divides by 50, so such a value
    // would silently count as no half played.
    if (s.nUseBet != 0 && s.nUseBet != 50) throw LedgerError("line 4: the half unit is neither 0 nor 50");
    Expect(f[3], "menu", 2);
    s.nVolume = f[3].Int(0);
    s.nRotate = f[3].Int(1);
    s.stMeters = ReadMeters(f[4], "meters");
    s.stCleared = ReadMeters(f[5], "cleared");
    Expect(f[6], "base", 2);
    s.nGiftBase = f[6].values[0];
    s.nCreditBase = f[6].values[1];
    std::size_t i = 7;
    if (i < f.size() && f[i].word == "reels") {
        // Sixteen values: four single ones, four first stops, four final stops, two event reels
        // and two pays. That is where the offsets 4, 8, 12 and 14 below come from.
        Expect(f[i], "reels", 16);
        Reels r;
        r.nBet = f[i].Int(0);
        r.nType = f[i].Int(1);
        r.nHalf = f[i].Int(2, 0, 1);
        r.nMissile = f[i].Int(3, 0, 1);
        for (std::size_t k = 0; k < 4; ++k) {
            r.nPlay[k] = f[i].Reel(4 + k);
            r.nResult[k] = f[i].Reel(8 + k);
        }
        // -1 is the default for a spin without that event, so it is allowed besides the reel
        // numbers.
        r.nEvent = {f[i].Int(12, -1, Define::REEL_COUNT - 1), f[i].Int(13, -1, Define::REEL_COUNT - 1)};
        r.nFirstPay = f[i].Int(14, 0);
        r.nFinalPay = f[i].Int(15, 0);
        s.stReels = r;
        ++i;
    }
    for (; i < f.size(); ++i) {
        Expect(f[i], "spin", 9);
        // Checked before the line is added, so 100 spins pass and the 101st is refused rather than
        // pushing out the oldest.
        if (s.listRecall.size() == MAX_RECALL)
            throw LedgerError("it holds more than " + std::to_string(MAX_RECALL) + " spins");
        Spin sp;
        sp.nTime = f[i].Int(0);
        sp.nBet = f[i].Int(1);
        sp.nType = f[i].Int(2);
        for (std::size_t k = 0; k < 4; ++k) sp.nReel[k] = f[i].Reel(3 + k);
        sp.nPoint = f[i].Int(7);
        sp.nGift = f[i].Int(8);
        s.listRecall.push_back(sp);
    }
    return s;
}

std::string Ledger::InfoText(const State& s) {
    std::string text;
    for (std::int32_t v : {INFO_VERSION, s.nBet, s.nBingo, s.nFileIndex, s.nGift, s.nNextIndex}) {
        text += std::to_string(v);
        text += '\n';
    }
    return text;
}

std::string Ledger::CreditText(const State& s) {
    return std::to_string(s.nCredit) + "\n" + std::to_string(s.nUseBet) + "\n";
}

std::string Ledger::MenuText(const State& s) {
    const auto t = s.Totals();
    return "{\"m_nVolume\":" + std::to_string(s.nVolume) + ",\"m_nRotate\":" + std::to_string(s.nRotate) +
           ",\"m_nInfo1\":" + std::to_string(t[0]) + ",\"m_nInfo2\":" + std::to_string(t[1]) +
           ",\"m_nInfo3\":" + std::to_string(t[2]) + ",\"m_nInfo4\":" + std::to_string(t[3]) + "}";
}

// Destroying a std::thread that is still joinable ends the program, so the writer is joined first.
Ledger::~Ledger() { StopWriter(); }

void Ledger::UseWriterThread(bool on) {
    if (on == m_Writer.joinable()) return;
    if (!on) {
        StopWriter();
        return;
    }
    // Left true by an earlier StopWriter; without the reset a new writer would leave at its first
    // look at an empty queue.
    m_bStop = false;
    m_Writer = std::thread([this] { WriterLoop(); });
}

// The writer returns only once nothing is pending, so a record already posted still gets its write
// attempt before the join ends.
void Ledger::StopWriter() {
    if (!m_Writer.joinable()) return;
    {
        // Set under the lock, or the writer could test the flag, miss the change and then sleep
        // through the notify.
        std::lock_guard lock(m_QueueLock);
        m_bStop = true;
    }
    m_Wake.notify_all();
    m_Writer.join();
}

Ledger::Found Ledger::Load(DataFolder& folder) {
    m_pFolder = &folder;
    m_State = State{};
    m_bBlocked = false;
    // Emptied so that the next step to reach the disk writes all three views, whatever their files
    // hold now.
    m_listViews = {};
    if (!m_Writer.joinable() && s_bThreadDefault) UseWriterThread(true);
    if (!DataFileExists(folder, LEDGER_FILE)) return Found::NONE;
    std::string why = "it cannot be read";
    if (auto text = ReadDataFile(folder, LEDGER_FILE)) {
        try {
            // Parse throws before the assignment, so a damaged file leaves the default State set
            // above.
            m_State = Parse(*text);
            m_nDurable = m_State.nStep;
            return Found::READ;
        } catch (const LedgerError& e) {
            why = e.what();
        }
    }
    if (auto kept = KeepDamagedFile(folder, LEDGER_FILE)) {
        LogPanel::Log(std::string(LEDGER_FILE) + " is damaged (" + why + "): kept as " + *kept);
    } else {
        m_bBlocked = true;
        LogPanel::Log(std::string(LEDGER_FILE) + " is damaged (" + why +
                      ") and could not be moved aside: it stays as it is, and the machine records nothing");
    }
    return Found::DAMAGED;
}

Ledger::Texts Ledger::TextsOf(const State& s) {
    return Texts{s.nStep, Write(s), InfoText(s), CreditText(s), MenuText(s)};
}

// True means the step needs no further write, false that the record did not reach the disk. A view
// that fails does not fail the step.
bool Ledger::WriteTexts(const Texts& t) {
    if (m_pFolder == nullptr) return true;  // a ledger of no folder (tools) keeps its record in memory
    if (m_bBlocked) {
        std::lock_guard lock(m_ErrorLock);
        m_strError = std::string(LEDGER_FILE) + " is damaged and stays where it is";
        return false;
    }
    // Held from the comparison through the write; otherwise an older step could pass the check and
    // then replace a newer record from another thread.
    std::lock_guard lock(m_WriteLock);
    if (m_nDurable.load() >= t.nStep) return true;  // a newer record is on disk already
    try {
        m_pFolder->WriteText(LEDGER_FILE, t.strLedger);
    } catch (const FileError& e) {
        std::lock_guard error(m_ErrorLock);
        m_strError = e.what();
        return false;
    }
    ++m_nWrites;
    m_nDurable = t.nStep;
    // The views follow the record: each only when it changed, and without a flush of its own,
    // since the record on disk already holds what they say.
    const std::array<std::pair<const char*, const std::string*>, 3> views = {
        {{INFO_FILE, &t.strInfo}, {CREDIT_FILE, &t.strCredit}, {MENU_FILE, &t.strMenu}}};
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (m_listViews[i] == *views[i].second) continue;
        try {
            m_pFolder->WriteText(views[i].first, *views[i].second, Durability::Replaced);
            m_listViews[i] = *views[i].second;
        } catch (const FileError& e) {
            // The record holds it; the view is written again with the next step.
            m_listViews[i].clear();
        }
    }
    return true;
}

// The record in memory changes only after the write has succeeded. `next` has to be built from the
// current Get(), because it replaces the whole State, and a copy taken earlier would undo the
// steps made since.
bool Ledger::CommitNow(State next) {
    next.nStep = m_State.nStep + 1;
    const Texts texts = TextsOf(next);
    // A step of the writer's still on its way is part of this record too; let it finish first.
    if (m_Writer.joinable()) {
        std::unique_lock lock(m_QueueLock);
        m_Done.wait(lock, [this] { return !m_bBusy; });
        // `next` was built on the pending record and contains it. Should the write below fail,
        // m_bFailing makes Retry post m_State again, which covers the step dropped here.
        m_Pending.reset();
        m_bLazy = false;
    }
    if (!WriteTexts(texts)) {
        m_bFailing = true;
        return false;
    }
    m_bFailing = false;
    m_State = std::move(next);
    return true;
}

// m_State moves on even if the write fails later; Durable and Failing tell the caller how it went.
void Ledger::CommitSoon(State next, bool lazy) {
    next.nStep = m_State.nStep + 1;
    m_State = std::move(next);
    Post(TextsOf(m_State), lazy);
}

void Ledger::Post(Texts texts, bool lazy) {
    if (!m_Writer.joinable()) {
        m_bFailing = !WriteTexts(texts);
        return;
    }
    {
        std::lock_guard lock(m_QueueLock);
        m_Pending = std::move(texts);  // the newest record holds every older one
        // An urgent step after a lazy one clears the flag, which ends the writer's hold at once.
        m_bLazy = lazy;
    }
    m_Wake.notify_all();
}

// Each round waits for a record, may hold a lazy one back, takes it out of the queue and writes it
// with the lock released, so a caller can post the next one during a slow write.
void Ledger::WriterLoop() {
    // How long a lazy record waits for the next step to take it along.
    constexpr auto HOLD = std::chrono::milliseconds(250);
    std::unique_lock lock(m_QueueLock);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_bStop || m_Pending.has_value(); });
        // Reached with nothing pending only when m_bStop is set, so a stop never skips a waiting
        // record.
        if (!m_Pending) return;
        // The deadline is fixed when the hold begins: a second lazy record replaces the first
        // without extending it.
        if (m_bLazy && !m_bHurry && !m_bStop)
            m_Wake.wait_for(lock, HOLD, [this] { return m_bStop || m_bHurry || !m_bLazy; });
        m_bHurry = false;
        // The hold releases the lock, and CommitNow may have dropped the record meanwhile.
        if (!m_Pending) continue;
        Texts texts = std::move(*m_Pending);
        m_Pending.reset();
        m_bLazy = false;
        // Set under the same lock that emptied m_Pending, so WaitDurable and CommitNow never see a
        // record in flight as finished.
        m_bBusy = true;
        lock.unlock();
        const bool ok = WriteTexts(texts);
        lock.lock();
        m_bBusy = false;
        // A newer record may be waiting already: its outcome is the one that counts.
        if (!m_Pending) m_bFailing = !ok;
        m_Done.notify_all();
    }
}

// Waits for an idle writer, not for the step itself, so a failed write ends the wait too; the last
// test then tells the two apart.
bool Ledger::WaitDurable(std::int64_t step) {
    if (Durable(step)) return true;
    if (m_Writer.joinable()) {
        std::unique_lock lock(m_QueueLock);
        Hurry();
        m_Done.wait(lock, [this] { return !m_bBusy && !m_Pending.has_value(); });
    }
    return Durable(step);
}

// Posts the current State under its own step number, so the retry carries everything recorded in
// memory since the failure.
void Ledger::Retry() {
    if (Durable(m_State.nStep) && !m_bFailing) return;
    Post(TextsOf(m_State));
}

// Returns a copy made under the lock, because the writer thread may assign the string at any time.
std::string Ledger::LastError() const {
    std::lock_guard lock(m_ErrorLock);
    return m_strError;
}

}  // namespace coral
