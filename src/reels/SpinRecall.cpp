/*
 * Keeps the recent spins and at most one unfinished payment in a checked text file, and works out
 * at a start what is still to be paid. Write and Parse share one fixed line order: header, offset,
 * an optional clear, an optional payment, then spins. Load comes first, since it sets the folder
 * and the data the other calls change and save. SettleClear has to run before ResumeAtStart,
 * because it can move the booking mark that ResumeAtStart measures from. Confirm closes the
 * payment once the gift has been saved.
 */
#include "reels/SpinRecall.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "rules/Define.h"
#include "platform/CheckLine.h"
#include "platform/DamagedFile.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {

// Parse compares this whole line, so a file with any other header is refused.
constexpr std::string_view HEADER = "coral recall 1";
constexpr std::size_t SPIN_FIELDS = 9;
// Six values of the payment itself, then the nine of its spin: 15 in all.
constexpr std::size_t OWED_FIELDS = 6 + SPIN_FIELDS;


// Each value brings its own leading space, so the result can follow a word directly. The order
// must match the offsets in ReadSpin.
void AppendSpin(std::string& out, const SpinRecall::Spin& s) {
    for (std::int32_t v : {s.nTime, s.nBet, s.nType, s.nReel[0], s.nReel[1], s.nReel[2], s.nReel[3], s.nPoint, s.nGift}) {
        out += ' ';
        out += std::to_string(v);
    }
}

// One line split at single spaces into a word and whole 32-bit numbers; nothing else passes.
struct Line {
    // A view into the parsed text, valid only as long as that text lives.
    std::string_view word;
    std::vector<std::int32_t> values;
};

// Two spaces in a row or one at the end make an empty field, which is refused. A line without
// spaces gives a word and no values. The number serves the error message alone.
Line SplitLine(std::string_view text, std::size_t number) {
    const std::string where = "line " + std::to_string(number);
    Line line;
    std::size_t space = text.find(' ');
    line.word = text.substr(0, space);
    while (space != std::string_view::npos) {
        text.remove_prefix(space + 1);
        space = text.find(' ');
        const std::string_view field = text.substr(0, space);
        std::int32_t v = 0;
        // from_chars reports a value beyond 32 bits as an error and stops at the first foreign
        // character, so "12x" fails on the end check.
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        if (field.empty() || ec != std::errc() || end != field.data() + field.size())
            throw RecallError(where + " has \"" + std::string(field.substr(0, 20)) + "\" where a whole number belongs");
        line.values.push_back(v);
    }
    return line;
}

// The caller has already checked the length; at is 0 for a spin line and 6 inside a payment line.
// Strip positions are range-checked, while the other values are taken as they stand.
SpinRecall::Spin ReadSpin(const std::vector<std::int32_t>& v, std::size_t at, std::size_t number) {
    SpinRecall::Spin s;
    s.nTime = v[at];
    s.nBet = v[at + 1];
    s.nType = v[at + 2];
    for (std::size_t k = 0; k < s.nReel.size(); ++k) {
        s.nReel[k] = v[at + 3 + k];
        if (s.nReel[k] < 0 || s.nReel[k] >= Define::REEL_LINE_COUNT)
            throw RecallError("line " + std::to_string(number) + " names no strip position: " + std::to_string(s.nReel[k]));
    }
    s.nPoint = v[at + 7];
    s.nGift = v[at + 8];
    return s;
}

}  // namespace

// Absent clear and payment lines are left out altogether, which is why Parse works out the places
// it expects from the line number.
std::string SpinRecall::Write(const Data& data) {
    std::string out(HEADER);
    out += "\noffset " + std::to_string(data.nOffset) + "\n";
    if (data.clear)
        out += "clear " + std::to_string(data.clear->nWinnings) + " " + std::to_string(data.clear->nGiftOut) + " " +
               std::to_string(data.clear->nOffset) + "\n";
    if (data.owed) {
        const Owed& o = *data.owed;
        out += "owed";
        for (std::int32_t v : {o.nGift, o.nBingo, o.nBooked, o.nBook, o.nPaidAtStart, std::int32_t{o.bSpin ? 1 : 0}}) {
            out += ' ';
            out += std::to_string(v);
        }
        AppendSpin(out, o.stSpin);
        out += '\n';
    }
    for (const Spin& s : data.spins) {
        out += "spin";
        AppendSpin(out, s);
        out += '\n';
    }
    // The check line goes on last, over the finished text; anything added later would not be
    // covered by it.
    return WithCheckLine(std::move(out));
}

// Strict throughout: one bad line refuses the whole file, so a caller gets complete data or an
// exception.
SpinRecall::Data SpinRecall::Parse(std::string_view text) {
    std::string why;
    const std::optional<std::string_view> checked = CheckedBody(text, &why);
    if (!checked) throw RecallError(why);
    const std::string_view body = *checked;

    Data data;
    std::size_t number = 0;
    std::size_t start = 0;
    bool offset = false;
    while (start < body.size()) {
        const std::size_t end = body.find('\n', start);
        const std::string_view text1 = body.substr(start, end - start);
        start = end + 1;
        ++number;
        if (number == 1) {
            if (text1 != HEADER) throw RecallError("it does not start with \"" + std::string(HEADER) + "\"");
            continue;
        }
        const Line line = SplitLine(text1, number);
        const std::string where = "line " + std::to_string(number);
        if (number == 2) {
            if (line.word != "offset" || line.values.size() != 1) throw RecallError(where + " is not the offset");
            data.nOffset = line.values[0];
            offset = true;
        } else if (line.word == "clear") {
            if (number != 3 || line.values.size() != 3) throw RecallError(where + ": a clear line out of place");
            data.clear = Clear{line.values[0], line.values[1], line.values[2]};
        } else if (line.word == "owed") {
            // The payment follows the clear if there is one, else the offset. Fixing its line
            // number also refuses a second payment line, or one that comes after a spin.
            if (number != (data.clear ? 4U : 3U) || line.values.size() != OWED_FIELDS)
                throw RecallError(where + ": a payment line out of place");
            Owed o;
            o.nGift = line.values[0];
            o.nBingo = line.values[1];
            o.nBooked = line.values[2];
            o.nBook = line.values[3];
            o.nPaidAtStart = line.values[4];
            if (line.values[5] != 0 && line.values[5] != 1) throw RecallError(where + ": the spin flag is neither 0 nor 1");
            o.bSpin = line.values[5] == 1;
            o.stSpin = ReadSpin(line.values, 6, number);
            data.owed = o;
        } else if (line.word == "spin") {
            if (line.values.size() != SPIN_FIELDS) throw RecallError(where + ": a spin line of the wrong length");
            // Checked before adding, so spin 101 refuses the file instead of pushing out the
            // oldest.
            if (data.spins.size() == MAX_SPINS) throw RecallError("it holds more than " + std::to_string(MAX_SPINS) + " spins");
            data.spins.push_back(ReadSpin(line.values, 0, number));
        } else {
            throw RecallError(where + " is no recall line");
        }
    }
    // Reached without an offset only when the text ends before its second line.
    if (!offset) throw RecallError("it has no offset line");
    return data;
}

// Runs from 0 at midnight and carries no date: 13:05:09 gives 46800 + 300 + 9 = 47109.
std::int32_t SpinRecall::SecondsOfDay() {
    const WallTime t = Clock::Current().Now();
    return t.hour * 3600 + t.minute * 60 + t.second;
}

// Copies the file and leaves the original in place. No path comes back when the file is absent,
// when it is whole and of the current version, or when the copy fails.
std::optional<std::string> SpinRecall::KeepDamagedProgress(DataFolder& folder) {
    constexpr const char* INFO = "info.dat";
    if (!DataFileExists(folder, INFO)) return std::nullopt;
    auto lines = folder.ReadLines(INFO);
    bool whole = lines.has_value() && lines->size() >= 6;
    std::int32_t version = 0;
    // Stops at the first line that is no whole number; the version comes from the first line.
    for (std::size_t i = 0; whole && i < 6; ++i) {
        std::string_view t = (*lines)[i];
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
        // from_chars does not accept a plus sign, so one is taken off beforehand.
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        std::int32_t v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        whole = !t.empty() && ec == std::errc() && end == t.data() + t.size();
        if (i == 0) version = v;
    }
    // Another format is read as a fresh start, which writes over the gift it held.
    if (whole && version == Define::VERSION) return std::nullopt;
    const std::string why = whole ? " is of another format (" + std::to_string(version) + ")" : " cannot be read whole";
    auto kept = CopyDamagedFile(folder, INFO);
    LogPanel::Log(std::string(INFO) + why + (kept ? ": a copy is kept as " + *kept : std::string(", and no copy of it could be kept")));
    return kept;
}

// Resets everything first, so a second Load keeps nothing from the folder before.
void SpinRecall::Load(DataFolder& folder) {
    m_pFolder = &folder;
    m_Data = Data{};
    m_bUnsaved = false;
    m_bBlocked = false;
    // No file is an ordinary empty recall: writing stays allowed, and the next Save creates it.
    if (!DataFileExists(folder, RECALL_FILE)) return;
    std::string why = "it cannot be read";
    if (auto text = ReadDataFile(folder, RECALL_FILE)) {
        try {
            // Assigned only once Parse has returned, so a refused file leaves the data empty.
            m_Data = Parse(*text);
            return;
        } catch (const RecallError& e) {
            why = e.what();
        }
    }
    if (auto kept = KeepDamagedFile(folder, RECALL_FILE)) {
        LogPanel::Log(std::string(RECALL_FILE) + " is damaged (" + why + "): kept as " + *kept + ", the recall starts empty");
    } else {
        m_bBlocked = true;
        LogPanel::Log(std::string(RECALL_FILE) + " is damaged (" + why +
                  ") and could not be moved aside: left as it is; the recall is kept in memory only");
    }
}

// Marks the file as behind before trying, so each early return leaves the mark set. A failed write
// is logged and the data stays in memory.
bool SpinRecall::Save() {
    m_bUnsaved = true;
    if (m_pFolder == nullptr || m_bBlocked) return false;
    try {
        m_pFolder->WriteText(RECALL_FILE, Write(m_Data));
    } catch (const FileError& e) {
        LogPanel::Log(std::string(RECALL_FILE) + " : " + e.what());
        return false;
    }
    m_bUnsaved = false;
    return true;
}

void SpinRecall::Push(const Spin& spin) {
    m_Data.spins.push_back(spin);
    while (m_Data.spins.size() > MAX_SPINS) m_Data.spins.pop_front();
}

// Takes a copy before the reset, because the payment is still needed afterwards. The spin joins
// the list ahead of the line for a win paid at a start, and one Save covers both.
void SpinRecall::Confirm() {
    if (!m_Data.owed) return;
    const Owed o = *m_Data.owed;
    m_Data.owed.reset();
    if (o.bSpin) Push(o.stSpin);
    if (o.nPaidAtStart > 0) Push(Spin{SecondsOfDay(), 0, PAID_AT_START, {}, o.nPaidAtStart, o.nGift});
    Save();
}

// Totals equal to the recorded ones mean the clear never landed. Recorded 500 and 200 with offset
// 30, and found 500 and 200 again, the offset goes back to 30. The record itself is dropped either
// way.
void SpinRecall::SettleClear(std::int32_t winnings, std::int32_t giftOut) {
    if (!m_Data.clear) return;
    const Clear c = *m_Data.clear;
    m_Data.clear.reset();
    // The totals as they stood before: the clear did not reach menu.json. (Totals of zero
    // cleared again are the same either way.)
    if (winnings == c.nWinnings && giftOut == c.nGiftOut && !(c.nWinnings == 0 && c.nGiftOut == 0)) {
        LogPanel::Log("recall : the totals' clear did not reach menu.json before the game stopped; the totals stand");
        m_Data.nOffset = c.nOffset;
        // The standing totals still hold the winnings the clear would have removed, so the mark
        // rises by them: 40 becomes 540 after a clear of 500. The sum is made in 64 bits and then
        // clamped.
        if (m_Data.owed) m_Data.owed->nBooked = Clamp32(std::int64_t{m_Data.owed->nBooked} + c.nWinnings);
    }
    Save();
}

// The spin held in the payment goes with it and does not join the list; the offset, a clear and
// the earlier spins stay.
void SpinRecall::Drop() {
    if (!m_Data.owed) return;
    LogPanel::Log("recall : a payment waiting for an older save is dropped with it");
    m_Data.owed.reset();
    Save();
}

// With a target of 1000 and a gift of 700, 300 is missing. With the mark at 5000, 300 to book and
// winnings now 5100, 100 was booked and 200 remains; winnings of 40 would mean a clear and leave
// 260.
SpinRecall::Resume SpinRecall::ResumeAtStart(std::int32_t gift, std::int32_t& bingo, std::int32_t winnings) {
    Resume r;
    if (!m_Data.owed && bingo <= 0) return r;
    if (m_Data.owed) {
        const Owed& o = *m_Data.owed;
        // info.dat below the target: the save the payment waited for never came. The spin's
        // running win stands as it stood at that save.
        if (gift < o.nGift) {
            r.nGift = o.nGift - gift;
            bingo = o.nBingo;
        }
        // What the count-up booked before the stop. Totals below the mark were cleared since:
        // all they hold was booked after the clear.
        const std::int64_t booked = winnings >= o.nBooked ? std::int64_t{winnings} - o.nBooked : winnings;
        r.nBook = static_cast<std::int32_t>(std::clamp<std::int64_t>(o.nBook - booked, 0, o.nBook));
    }
    // Taken after the block above, which may have put back an older running win. A negative one
    // counts as zero.
    const std::int32_t pay = std::max(bingo, 0);
    // Nothing is missing, so the payment had reached the disk and is closed here.
    if (r.nGift == 0 && r.nBook == 0 && pay == 0) {
        Confirm();
        return r;
    }
    LogPanel::Log("recall : finishing a payment the last stop interrupted: gift +" + std::to_string(r.nGift + pay) +
              ", winnings +" + std::to_string(r.nBook + pay));
    // Recorded whole before a point is paid: a stop in the middle of this start finishes it
    // at the next one, never twice.
    Owed next;
    // Continuing the example with a running win of 50, the new target is 700 + 300 + 50 = 1050 and
    // 250 is to be booked from a mark of 5100. The running win is zero because the target already
    // contains it.
    next.nGift = Clamp32(std::int64_t{gift} + r.nGift + pay);
    next.nBingo = 0;
    next.nBooked = winnings;
    next.nBook = Clamp32(std::int64_t{r.nBook} + pay);
    if (m_Data.owed) {
        // Adds to what earlier interrupted starts paid, so the list later shows the full amount in
        // one line.
        next.nPaidAtStart = Clamp32(std::int64_t{m_Data.owed->nPaidAtStart} + pay);
        next.bSpin = m_Data.owed->bSpin;
        next.stSpin = m_Data.owed->stSpin;
    } else {
        next.nPaidAtStart = pay;
    }
    // Replaces the old payment only after its spin and sums have been carried over.
    m_Data.owed = next;
    Save();
    return r;
}

}  // namespace coral
