// Table file, credits, bet and saved progress.
#include "prob/ProbManage.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "prob/LittleEndianReader.h"
#include "prob/ProbFileError.h"
#include "rules/Define.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {

// A saved-progress file we cannot make sense of. Its message is what the operator reads.
class InfoFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::int32_t ParseInfoLine(const std::vector<std::string>& lines, std::size_t index) {
    const std::string label = "info.dat line " + std::to_string(index + 1);
    if (index >= lines.size()) throw InfoFormatError(label + " is missing");
    std::string_view text = lines[index];
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus has to go first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow still counts as a whole number here, because from_chars then moves its end past the
    // digits; the range test below gives it a message of its own. "12x" fails here since parsing
    // stops at the x, while "99999999999" passes and is refused as too big for 32 bits.
    bool whole = !text.empty() && ec != std::errc::invalid_argument && end == text.data() + text.size();
    if (!whole) throw InfoFormatError(label + " is not a whole number: \"" + lines[index] + "\"");
    if (ec == std::errc::result_out_of_range || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw InfoFormatError(label + " does not fit in 32 bits: \"" + lines[index] + "\"");
    return static_cast<std::int32_t>(value);
}

// Money totals stop at the top of their range instead of wrapping to a negative balance.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow: 2147483000 plus 1000
    // is held at 2147483647.
    std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

ProbManage::ProbManage(Services services) : m_Services(services) {}

// The index can come straight from info.dat, which is checked only for fitting 32 bits, so callers
// must be ready for null.
const ProbManage::ProbInfo* ProbManage::ChosenTable() const {
    int index = m_Info.m_nFileIndex;
    if (index < 0 || index >= TableCount()) return nullptr;
    const ProbInfo* table = m_Prob[static_cast<std::size_t>(index)].get();
    // A short file leaves the record it failed in partly read; that one is no table.
    if (table == nullptr) return nullptr;
    // Reading stops at the first short record and the list has no slots beyond it, so only the
    // last slot can be the partial one; the tables before it stay usable.
    if (!m_bTableComplete && index == TableCount() - 1) return nullptr;
    return table;
}

void ProbManage::LoadFile() {
    if (LoadTables()) {
        try {
            LoadInfo();
        } catch (const std::exception& e) {
            LogPanel::Log("loadfile error");
            LogPanel::Log(e.what());
        }
    }
    // Comes last because LoadInfo sets the file index that ChosenTable goes by. It also runs when
    // the tables failed to load, in which case info.dat is not read.
    Make();
}

bool ProbManage::LoadTables() {
    try {
        std::string error;
        auto bytes = m_Services.assets->ReadAll(PROB_FILE, &error);
        if (!bytes) throw ProbFileError(error);
        LogPanel::Log("done");
        LittleEndianReader reader(*bytes);
        try {
            ReadFile(reader);
        } catch (const ShortFileError& e) {
            // The bytes are still in scope here, so the bare offset can be turned into a message
            // naming the table and field; the outer handler logs it and answers false.
            throw ProbFileError(DescribeShortFile(PROB_FILE, e.Offset(), *bytes));
        }
        LogPanel::Log("load file");
        return true;
    } catch (const std::exception& e) {
        LogPanel::Log("loadfile error");
        LogPanel::Log(e.what());
        return false;
    }
}

void ProbManage::ReadFile(LittleEndianReader& w) {
    m_nIndex = 0;
    // InitFirstStart sets no bet, so a start without info.dat gets its usable bet from here;
    // otherwise LoadInfo overwrites it.
    if (m_Info.m_nBet < 50) m_Info.m_nBet = 100;
    // Stays false if any read below throws, which is how ChosenTable learns that the last slot is
    // partial.
    m_bTableComplete = false;
    for (int i = 0; i < HEADER_INTS; ++i) w.ReadInt32();
    const std::int32_t count = w.ReadInt32();
    m_Prob.clear();
    if (count <= 0) {
        m_bTableComplete = true;
        return;
    }
    // A count larger than the bytes can hold is a short file: make only the slots the bytes
    // reach (the last of them is where the read will stop), never billions of them.
    const std::size_t reachable = w.Remaining() / RECORD_BYTES + 1;
    // With a count of 5 and bytes for two and a half records, three slots are made and the read
    // throws in the third. RECORD_BYTES must match what one pass of the loop reads, or the index
    // could run past the slots.
    m_Prob.resize(std::min(static_cast<std::size_t>(count), reachable));
    for (std::int32_t i = 0; i < count; ++i) {
        auto& slot = m_Prob.at(static_cast<std::size_t>(i));
        slot = std::make_unique<ProbInfo>();
        ProbInfo& t = *slot;
        // The file has no field tags: the order of this list, and of the three grids after it, is
        // the file layout.
        for (std::int32_t* field : {&t.m_nTotal, &t.m_nForceMoney, &t.m_nForcePer, &t.m_nForceProb,
                                    &t.m_nThunderMoney, &t.m_nThunderCount, &t.m_nNightMoney, &t.m_nNightPer,
                                    &t.m_nTurtleMoney, &t.m_nTurtleCount, &t.m_nJellyfishMoney,
                                    &t.m_nJeelyfishCount})
            *field = w.ReadInt32();
        for (auto& row : t.m_nSetting)
            for (auto& v : row) v = w.ReadInt32();
        for (auto& row : t.m_nLowSetting)
            for (auto& v : row) v = w.ReadInt32();
        for (auto& row : t.m_nLowMung)
            for (auto& v : row) v = w.ReadInt32();
    }
    m_bTableComplete = true;
}

void ProbManage::LoadInfo() {
    LogPanel::Log("load 111");
    DataFolder& data = *m_Services.data;
    if (!data.Exists(INFO_FILE)) {
        // Dropped first: a payment kept for the old progress must never be paid into the new.
        m_Services.host->ResumeDropped();
        InitFirstStart();
        SaveInfo();
        return;
    }
    LogPanel::Log("load 1");
    try {
        auto lines = data.ReadLines(INFO_FILE);
        if (!lines) throw InfoFormatError("info.dat cannot be read");
        // A byte-order mark is what an editor on Windows puts before the first line.
        if (!lines->empty() && (*lines)[0].starts_with("\xEF\xBB\xBF")) (*lines)[0].erase(0, 3);
        struct Field {
            std::int32_t* value;
            const char* label;
        };
        // The position in this array is the line number in info.dat, so the order must match the
        // one SaveInfo writes.
        const Field fields[] = {{&m_Info.m_nVersion, "version : "}, {&m_Info.m_nBet, "bet : "},
                                {&m_Info.m_nBingoMoney, "bingo : "}, {&m_Info.m_nFileIndex, "index : "},
                                {&m_Info.m_nGift, "gift : "},        {&m_Info.m_nNextIndex, "next : "}};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            *fields[i].value = ParseInfoLine(*lines, i);
            LogPanel::Log(fields[i].label + std::to_string(*fields[i].value));
        }
        if (m_Info.m_nVersion != Define::VERSION) {
            m_Services.host->ResumeDropped();
            InitFirstStart();
        } else {
            m_bInfoRead = true;
        }
        // A count-up that a stop of the game cut short is finished here with the running win:
        // its points are in the accounting in part already, so the gift and the winnings each
        // get only what they lack.
        const ProbHost::Resume resume = m_Services.host->ResumeAtStart(m_Info.m_nGift, m_Info.m_nBingoMoney);
        // With a gift of 300, a bingo of 1000 and a resume of 50 gift and 20 to book, the gift
        // goes to 350 and 20 is booked; AddGift then brings the gift to 1350 and books 1000.
        if (m_Info.m_nBingoMoney > 0 || resume.nGift > 0 || resume.nBook > 0) {
            LogPanel::Log("load 3");
            m_Info.m_nGift = SaturatingAdd(m_Info.m_nGift, resume.nGift);
            if (resume.nBook > 0) m_Services.host->AddValue(0, resume.nBook);
            if (m_Info.m_nBingoMoney > 0) {
                AddGift(m_Info.m_nBingoMoney);
                // Cleared before the save, or the next start would pay the same win again.
                m_Info.m_nBingoMoney = 0;
            }
            SaveInfo();
        }
        // Must follow the save: if SaveInfo throws, the handler below does not catch its
        // FileError, and the host is not told that the payment is stored.
        m_Services.host->ResumeSaved();
        // Credits have no line in info.dat, so they start from zero.
        m_nCredit = 0;
        LogPanel::Log("load 2");
    } catch (const InfoFormatError& e) {
        LogPanel::Log(std::string("loadinfo : ") + e.what());
        LogPanel::Log("load 2");
    }
}

void ProbManage::SaveInfo() {
    // This tests whether the host answered at all, not what it answered; the answer itself is read
    // inside.
    if (const std::optional<bool> recorded = m_Services.host->RecordProgress()) {
        if (!*recorded) throw FileError("cannot save info.dat: the machine cannot record");
        return;
    }
    std::string text;
    for (std::int32_t v : {m_Info.m_nVersion, m_Info.m_nBet, m_Info.m_nBingoMoney, m_Info.m_nFileIndex, m_Info.m_nGift,
                           m_Info.m_nNextIndex}) {
        text += std::to_string(v);
        text += '\n';
    }
    m_Services.data->WriteText(INFO_FILE, text);
}

void ProbManage::InitFirstStart() {
    LogPanel::Log("first start");
    m_Info.m_nFileIndex = 0;
    m_nIndex = 0;
    m_nCredit = 0;
    m_Info.m_nGift = 0;
    m_Info.m_nVersion = Define::VERSION;
    SaveInfo();
}

void ProbManage::ProcInsert() {
    const int times = Define::TEST ? 100 : 1;
    for (int i = 0; i < times; ++i) {
        // One insertion buys 100 spins at each of the four bets: 300 credits at 3 a spin, or 50
        // credits at one per two spins.
        m_nCredit = SaturatingAdd(m_nCredit, m_Info.m_nBet);
        m_Services.host->AddValue(1, m_Info.m_nBet);
    }
}

void ProbManage::ChangeBet(int bet) {
    m_Info.m_nBet = bet;
    // A half unit already used at the 50 bet is forgotten with the change.
    m_nUseBet = 0;
    SaveInfo();
}

// Changes memory and the accounting only; the caller has to save.
void ProbManage::AddGift(int value) {
    m_Info.m_nGift = SaturatingAdd(m_Info.m_nGift, value);
    m_Services.host->AddValue(0, value);
}

// With calc false this only asks whether a spin can be paid for; with true it also takes the
// price. Any bet other than the four listed is refused.
bool ProbManage::EnableBegin(bool calc) {
    switch (m_Info.m_nBet) {
        case 300:
        case 200:
        case 100: {
            const int units = m_Info.m_nBet / 100;
            if (m_nCredit < units) return false;
            if (calc) m_nCredit -= units;
            return true;
        }
        case 50:
            if (m_nCredit < 1) return false;
            if (calc) {
                // Two spins share one credit, charged on the second: from 1 credit, the first spin
                // leaves 1 credit and 50 used, the second leaves 0 and 0.
                m_nUseBet += 50;
                if (m_nUseBet >= 100) {
                    m_nUseBet = 0;
                    m_nCredit -= 1;
                }
            }
            return true;
        default:
            return false;
    }
}

void ProbManage::SetProbIndex(int type, int index) {
    if (index < 0 || index >= TableCount()) return;
    if (type != 0) {
        // Only noted here; ProcNext switches to it when the current schedule runs out, then sets
        // it back to -1, meaning none waiting.
        m_Info.m_nNextIndex = index;
    } else {
        // An immediate switch abandons the rest of the running schedule and builds a new one from
        // the chosen table.
        m_nIndex = 0;
        m_Info.m_nFileIndex = index;
        Make();
        m_Services.host->RefreshInfo();
    }
    SaveInfo();
}

}  // namespace coral
