// The spin controller's side of the ledger: the start that restores the machine's money from
// it (or carries a machine without one over from its files), the two steps of every spin, and
// what the cabinet says while the machine cannot record.
#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

#include "platform/CheckLine.h"
#include "platform/DamagedFile.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/LogPanel.h"
#include "reels/CabinetShell.h"
#include "reels/ReelManage.h"
#include "rules/LineEval.h"
#include "rules/Texts.h"

namespace coral {

namespace {

// Time is counted only while saves fail, so the first retry comes this long after the failure is
// noticed and later ones at the same spacing.
constexpr float RETRY_SECONDS = 3.0F;

// `count` lines of whole numbers and nothing else: what every view of the ledger looks like
// when it is only behind, not damaged.
bool WholeNumberLines(std::string_view text, std::size_t count) {
    // Each line must end in a newline: with count 2, "12\n0\n" passes, while "12\n0" is refused
    // because its last line may have been cut short.
    std::size_t lines = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;
        const std::string_view line = text.substr(0, end);
        std::int64_t v = 0;
        // from_chars stops at the first character that is not part of the number, so the end
        // pointer has to be compared too: "12x" parses as 12 but leaves the x over. A number too
        // large for 64 bits comes back as an error.
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
        if (line.empty() || ec != std::errc() || ptr != line.data() + line.size()) return false;
        ++lines;
        text.remove_prefix(end + 1);
    }
    return lines == count;
}

CabinetShell::MenuRecord RecordOf(const Ledger::State& s) { return {s.nVolume, s.nRotate, s.Totals()}; }

}  // namespace

// The reasons are tried from the gravest down and the first that holds is given. An empty string
// means none of them holds, and ShowNotice hides the notice on it.
std::string ReelManage::WhyNotPlaying() const {
    if (!m_strProgressError.empty() || !m_bRecording || m_Ledger.Blocked()) return std::string(Texts::Get(TXT::STOP_RECORDS));
    if (m_Ledger.Failing()) return std::string(Texts::Get(TXT::STOP_SAVING));
    if (!m_bTables) return std::string(Texts::Get(TXT::STOP_TABLES));
    return {};
}

// Runs every frame from FrameMoveLedger, so it compares the text with the last one shown and
// touches the scene objects only on a change.
void ReelManage::ShowNotice() {
    const std::string why = WhyNotPlaying();
    if (why == m_strNoticeText) return;
    m_strNoticeText = why;
    if (m_objNotice != nullptr) m_objNotice->SetActive(!why.empty());
    if (m_strNotice != nullptr && !why.empty()) m_strNotice->SetText(why);
}

void ReelManage::FrameMoveLedger(float dt) {
    const bool failing = m_bRecording && m_Ledger.Failing();
    // Logged only on the frame the failure begins; m_bSaveFailing holds the previous frame's
    // state, without which this line would be repeated every frame.
    if (failing && !m_bSaveFailing)
        LogPanel::Log("ledger : " + m_Ledger.LastError() + "; the machine takes no credit and starts no spin until a save works");
    m_bSaveFailing = failing;
    if (failing) {
        m_fRetry += dt;
        if (m_fRetry >= RETRY_SECONDS) {
            m_fRetry = 0.0F;
            m_Ledger.Retry();
            if (!m_Ledger.Failing()) LogPanel::Log("ledger : saving works again");
        }
    } else {
        // Each new failure starts with a full waiting time, whatever an earlier one had used up.
        m_fRetry = 0.0F;
    }
    ShowNotice();
}

// ---- the start ------------------------------------------------------------------------------

void ReelManage::RestoreMoney() {
    DataFolder& data = *m_Prob.m_Services.data;
    // A first answer only: the chosen table and the schedule's length are asked after Make()
    // below, and both answers must hold before m_bTables stays true.
    m_bTables = m_Prob.LoadTables();
    const Ledger::Found found = m_Ledger.Load(data);
    // Blocked() is asked after Load(), and the answer steers the rest of the start: with a ledger
    // that cannot be used, nothing below commits anything.
    m_bRecording = !m_Ledger.Blocked();
    if (found == Ledger::Found::READ) {
        LogPanel::Log("ledger : the machine's money restored from step " + std::to_string(m_Ledger.Get().nStep));
        WriteViewsIfStale();
        ApplyToGame(m_Ledger.Get());
    } else if (m_bRecording) {
        Ledger::State state = CarryOver();
        m_Ledger.CommitSoon(std::move(state));
        // The recall file goes only once the step holding its spins is known to be durable. If the
        // wait fails the file stays, so its spins are not lost with a step that never reached the
        // disk.
        if (m_Ledger.WaitDurable(m_Ledger.Get().nStep) && DataFileExists(data, SpinRecall::RECALL_FILE)) {
            // Everything it held is in the ledger now.
            std::error_code ec;
            // The error code form does not throw, so a file that cannot be removed does not stop
            // the start.
            std::filesystem::remove(data.PathOf(SpinRecall::RECALL_FILE), ec);
        }
        ApplyToGame(m_Ledger.Get());
    } else {
        // Nothing can be recorded: the money is shown as the files have it, and nothing moves.
        ApplyToGame(CarryOver());
    }
    // Money still owed from a win is paid before the books are checked and before Make(), so both
    // see the final gift and no remainder.
    if (m_bRecording && m_Ledger.Get().nBingo > 0) PayRemainderAtStart();
    CheckBooks();
    m_Prob.Make();
    m_bTables = m_bTables && m_Prob.ChosenTable() != nullptr && m_Prob.ScheduleLength() > 0;
    if (!m_bTables) LogPanel::Log("the tables cannot be read: the machine takes no credit and starts no spin");
}

// Only gathers a state from info.dat, credit.dat, the menu's totals and the recall; it commits
// nothing itself. RestoreMoney commits the result when the ledger can record and otherwise just
// shows it.
Ledger::State ReelManage::CarryOver() {
    DataFolder& data = *m_Prob.m_Services.data;
    CabinetShell& shell = CabinetShell::Get();
    LogPanel::Log("ledger : none to read; the machine's money is carried over from its files");
    // The old start, as it was: the recall's payment in flight finished, info.dat read.
    const bool infoThere = DataFileExists(data, ProbManage::INFO_FILE);
    SpinRecall::KeepDamagedProgress(data);
    m_Recall.Load(data);
    // The menu's totals are, in order: money in, won, credit paid out, gift paid out. Here the won
    // and gift-out totals are passed on.
    if (const auto menu = shell.LoadedMenu()) m_Recall.SettleClear(menu->nTotals[1], menu->nTotals[3]);
    // Cleared before the load so that an exception cannot leave an earlier success standing; the
    // choice of the gift's source further down depends on this flag.
    m_Prob.m_bInfoRead = false;
    try {
        m_Prob.LoadInfo();
    } catch (const std::exception& e) {
        LogPanel::Log(std::string("loadinfo : ") + e.what());
    }
    Ledger::State s;
    const ProbManage::InfoData& info = m_Prob.m_Info;
    s.nBet = info.m_nBet;
    s.nBingo = std::max(info.m_nBingoMoney, 0);
    s.nFileIndex = info.m_nFileIndex;
    s.nGift = std::max(info.m_nGift, 0);
    s.nNextIndex = info.m_nNextIndex;
    LoadCredit(s.nCredit, s.nUseBet);
    const auto menu = shell.LoadedMenu();
    if (menu) {
        s.nVolume = menu->nVolume;
        s.nRotate = menu->nRotate;
        s.stMeters.nIn = std::max(menu->nTotals[0], 0);
        s.stMeters.nWon = std::max(menu->nTotals[1], 0);
        s.stMeters.nCreditOut = std::max(menu->nTotals[2], 0);
        s.stMeters.nGiftOut = std::max(menu->nTotals[3], 0);
    }
    s.listRecall = m_Recall.Get().spins;
    // info.dat that could not be read whole, or of another format, or missing where other
    // records say the machine has a past: the gift comes from the records that know it.
    const bool past = !s.listRecall.empty() || (menu && menu->nTotals[1] != 0);
    // A machine with neither an info.dat nor any past keeps the gift as loaded. Only a file that
    // was there but not read, or a missing one on a machine with recall spins or winnings, sends
    // the gift to the other records.
    if (!m_Prob.m_bInfoRead && (infoThere || past)) {
        if (const auto gift = GiftFromRecords(s)) s.nGift = *gift;
    }
    // Compared for the log only. A difference does not change the gift; the base computed below
    // absorbs it.
    const std::int64_t books = s.stMeters.nWon - s.stMeters.nGiftOut + m_Recall.Get().nOffset;
    if (books != s.nGift)
        LogPanel::Log("check : the gift is " + std::to_string(s.nGift) + " but the accounting makes it " +
                      std::to_string(books) + "; both records are kept as they are");
    // From here on every step keeps the books and the money together.
    s.nGiftBase = s.nGift - (s.stMeters.nWon - s.stMeters.nGiftOut);
    // The base is whatever makes the credit equation come out now, in half units. With a credit of
    // 10 halves, 8 units in, 2 paid out and none played, it is 10 - (16 - 0 - 4) = -2. CheckBooks
    // later adds it back.
    s.nCreditBase = s.CreditHalves() - (s.stMeters.nIn * 2 - s.stMeters.nPlayedHalves - s.stMeters.nCreditOut * 2);
    return s;
}

std::optional<std::int32_t> ReelManage::GiftFromRecords(const Ledger::State& s) {
    const auto menu = CabinetShell::Get().LoadedMenu();
    std::optional<std::int32_t> books;
    // Won 5000, gift out 3000 and an offset of 200 give 2200. The sum is made in 64 bits and
    // clamped afterwards, so it cannot wrap.
    if (menu) books = Clamp32(std::int64_t{menu->nTotals[1]} - menu->nTotals[3] + m_Recall.Get().nOffset);
    std::optional<std::int32_t> recall;
    if (!s.listRecall.empty()) recall = s.listRecall.back().nGift;
    // The accounting wins whenever the menu was loaded; the recall's last gift serves only without
    // it. A negative result is dropped rather than replaced by the other record.
    std::optional<std::int32_t> gift = books ? books : recall;
    if (gift && *gift < 0) gift.reset();
    if (gift)
        LogPanel::Log("info.dat could not be trusted: the gift " + std::to_string(*gift) + " is restored from " +
                      (books ? "the accounting in menu.json" : "the recall's last spin") +
                      (books && recall && *books != *recall ? " (the recall's last spin says " + std::to_string(*recall) + ")" : ""));
    else
        LogPanel::Log("info.dat could not be trusted, and no other record knows the gift: it starts from 0");
    return gift;
}

// A missing file means no credit and is not logged as damage. Both outputs are set to 0 first, so
// every early return leaves them defined.
void ReelManage::LoadCredit(std::int32_t& credit, std::int32_t& useBet) {
    credit = 0;
    useBet = 0;
    DataFolder& data = *m_Prob.m_Services.data;
    if (!DataFileExists(data, CREDIT_FILE)) return;
    const auto text = ReadDataFile(data, CREDIT_FILE);
    long long units = -1;
    int used = -1;
    if (text) {
        std::istringstream in(*text);
        std::string extra;
        // Exactly two numbers are accepted: "12 50" gives 12 units with a half played, while a
        // third word makes the whole file unreadable. The -1 is the mark the range check below
        // rejects.
        if (!(in >> units >> used) || (in >> extra)) units = -1;
    }
    if (units < 0 || units > std::numeric_limits<std::int32_t>::max() || (used != 0 && used != 50)) {
        // Never written over unread: the credit it held is the operator's to find.
        const auto aside = KeepDamagedFile(data, CREDIT_FILE);
        LogPanel::Log(std::string("credit.dat cannot be read; the machine starts with no credit") +
                      (aside ? "; the file is kept as " + *aside : "; the file is left where it is"));
        return;
    }
    credit = static_cast<std::int32_t>(units);
    useBet = used;
}

void ReelManage::WriteViewsIfStale() {
    DataFolder& data = *m_Prob.m_Services.data;
    const Ledger::State& s = m_Ledger.Get();
    struct View {
        const char* name;
        std::string text;
        std::size_t lines;  // 0: not a file of lines
    };
    // The line counts tell an outdated file from a damaged one. The menu file has none, so any
    // readable text that differs counts as outdated.
    const View views[] = {{Ledger::INFO_FILE, Ledger::InfoText(s), 6},
                          {Ledger::CREDIT_FILE, Ledger::CreditText(s), 2},
                          {Ledger::MENU_FILE, Ledger::MenuText(s), 0}};
    bool stale = false;
    for (const View& v : views) {
        const auto text = ReadDataFile(data, v.name);
        // A file that could not be read holds no text and so never equals the expected one;
        // missing and unreadable files both go on to the checks below.
        if (text == v.text) continue;
        stale = true;
        const bool there = DataFileExists(data, v.name);
        // Behind the ledger (a stop between the two writes) it is only written again; anything
        // else is kept aside first, for the operator to see.
        if (!there || (text && v.lines > 0 && WholeNumberLines(*text, v.lines)) || (text && v.lines == 0)) {
            LogPanel::Log(std::string(v.name) + (there ? " was behind the ledger" : " was missing") + ": written anew from it");
        } else if (const auto kept = KeepDamagedFile(data, v.name)) {
            LogPanel::Log(std::string(v.name) + " could not be read: kept as " + *kept + ", written anew from the ledger");
        } else {
            // This text makes WhyNotPlaying report the records as the reason, and returning here
            // skips the commit that would write the views again.
            m_strProgressError = std::string(v.name) + " could not be read nor moved aside";
            LogPanel::Log(m_strProgressError + ": it stays as it is, and the machine does not play");
            return;
        }
    }
    if (!stale) return;
    // The state is committed unchanged: no figure moves, the commit is there to have the views
    // written again.
    m_Ledger.CommitSoon(s);
    m_Ledger.WaitDurable(m_Ledger.Get().nStep);
}

// Copies one way, from the ledger to the game and the menu. It does not redraw the money displays;
// SetMoneyByHand and ProcMenu call RefreshMoneyInfo after it.
void ReelManage::ApplyToGame(const Ledger::State& s) {
    ProbManage::InfoData& info = m_Prob.m_Info;
    info.m_nVersion = Ledger::INFO_VERSION;
    info.m_nBet = s.nBet;
    info.m_nBingoMoney = s.nBingo;
    info.m_nFileIndex = s.nFileIndex;
    info.m_nGift = s.nGift;
    info.m_nNextIndex = s.nNextIndex;
    m_Prob.m_nCredit = s.nCredit;
    m_Prob.m_nUseBet = s.nUseBet;
    CabinetShell::Get().ShowMenu(RecordOf(s));
}

void ReelManage::PayRemainderAtStart() {
    Ledger::State next = m_Ledger.Get();
    const std::int32_t pay = next.nBingo;
    LogPanel::Log("load 3");
    // With a gift of 1000 and 300 owed, the gift becomes 1300, the won meter rises by 300 and the
    // remainder drops to 0. All three are in one commit, so another start does not find the 300
    // still owed.
    next.nGift = Clamp32(std::int64_t{next.nGift} + pay);
    next.stMeters.nWon += pay;
    next.nBingo = 0;
    // The entry has a bet of 0 and an empty layout, since no spin belongs to it; the type field
    // marks it as a payment at the start.
    next.PushRecall(Ledger::Spin{SpinRecall::SecondsOfDay(), 0, Ledger::PAID_AT_START, {}, pay, next.nGift});
    m_Ledger.CommitSoon(std::move(next));
    m_Ledger.WaitDurable(m_Ledger.Get().nStep);
    ApplyToGame(m_Ledger.Get());
}

// Reports and changes nothing: an imbalance is logged with both figures and the machine goes on.
void ReelManage::CheckBooks() {
    const Ledger::State& s = m_Ledger.Get();
    if (s.Balanced()) return;
    const Ledger::Meters& m = s.stMeters;
    LogPanel::Log("check : the gift is " + std::to_string(s.nGift) + " but the books make it " +
                  std::to_string(m.nWon - m.nGiftOut + s.nGiftBase) + ", the credit " + std::to_string(s.CreditHalves()) +
                  " half units where they make it " +
                  std::to_string(m.nIn * 2 - m.nPlayedHalves - m.nCreditOut * 2 + s.nCreditBase) +
                  "; both records are kept as they are");
}

// ---- the steps of a spin and of the menu -------------------------------------------------------

void ReelManage::RecordSpinStart() {
    // The first of a spin's two steps: it records the stake and what the spin will pay, but leaves
    // the gift alone. RecordSpinEnd pays from this record.
    if (!m_bRecording) return;
    Ledger::State next = m_Ledger.Get();
    const ProbManage::InfoData& info = m_Prob.m_Info;
    // The engine must already have taken the bet, because this copies its credit while the meter
    // below counts the same stake as played.
    next.nCredit = m_Prob.m_nCredit;
    next.nUseBet = m_Prob.m_nUseBet;
    // Counted in half units: a bet of 50 adds 1, 100 adds 2 and 300 adds 6.
    next.stMeters.nPlayedHalves += info.m_nBet / 50;
    next.nBet = info.m_nBet;
    next.nBingo = std::max(info.m_nBingoMoney, 0);
    next.nFileIndex = info.m_nFileIndex;
    next.nNextIndex = info.m_nNextIndex;
    Ledger::Reels r;
    r.nBet = info.m_nBet;
    r.nType = m_nSpinType;
    r.nHalf = m_Prob.m_bHalf ? 1 : 0;
    r.nMissile = m_bMissile ? 1 : 0;
    r.nPlay = m_nPlayReel;
    r.nResult = m_nReelResult;
    r.nEvent = m_nChangeEventIndex;
    // An evaluator of its own: the controller's record of the layout is what REWARD shows.
    LineEval eval;
    // The first stop is evaluated only when a thunder reel will change it; index -1 means there is
    // none.
    if (r.nEvent[0] != -1) r.nFirstPay = eval.CalcPoint(m_nPlayReel, m_Prob.m_bHalf);
    r.nFinalPay = eval.CalcPoint(m_nReelResult, m_Prob.m_bHalf);
    next.stReels = r;
    m_nSpinPays = r.Pays();
    m_Ledger.CommitSoon(std::move(next));
    // Read after the commit, so that it names the step holding this spin.
    m_nSpinStep = m_Ledger.Get().nStep;
}

// Puts the controller back from the record without taking credit or committing. The record stays
// in the ledger, so the usual RecordSpinEnd pays it once the reels have landed.
void ReelManage::ResumeSpin(const Ledger::Reels& r) {
    LogPanel::Log("resume : the spin the last stop left on the reels lands again and pays " + std::to_string(r.Pays()));
    m_bResumed = true;
    m_nSpinType = r.nType;
    m_nSpinStep = m_Ledger.Get().nStep;
    m_nSpinPays = r.Pays();
    m_Prob.m_bHalf = r.nHalf != 0;
    m_bMissile = r.nMissile != 0;
    m_nPlayReel = r.nPlay;
    m_nReelResult = r.nResult;
    m_nBigBingoReel = -1;
    m_nBingoCount = 0;
    m_bBigBingo = false;
    m_nResultPoint = PayNow(m_nReelResult);
    m_listBeginSeq.assign(SpinWaits::BEGIN_ORDER.begin(), SpinWaits::BEGIN_ORDER.end());
    SetState(STATE::START);
    m_dBeginTimer = BEGIN_FIRST;
    m_nChangeEventIndex = r.nEvent;
}

void ReelManage::RecordSpinEnd() {
    if (!m_bRecording) return;
    Ledger::State next = m_Ledger.Get();
    // A spin with no record (one a test or a tool laid out by hand) pays what it counted.
    const std::int32_t pays =
        next.stReels ? next.stReels->Pays() : std::max(0, Clamp32(std::int64_t{m_Prob.m_Info.m_nGift} - next.nGift));
    if (next.stReels && pays != m_nSpinPaid)
        LogPanel::Log("ledger : the spin showed " + std::to_string(m_nSpinPaid) + " and its record pays " +
                      std::to_string(pays) + "; the record is paid");
    // The recorded pay is used even when the cabinet counted another sum, so the mismatch above
    // only leads to a log line.
    next.nGift = Clamp32(std::int64_t{next.nGift} + pays);
    next.stMeters.nWon += pays;
    const std::int32_t bet = next.stReels ? next.stReels->nBet : m_Prob.m_Info.m_nBet;
    // The record goes in the same commit that adds its pay, so a later start finds the spin either
    // still to be paid or already paid. The bet is read from it just before.
    next.stReels.reset();
    next.PushRecall(Ledger::Spin{SpinRecall::SecondsOfDay(), bet, m_nSpinType, m_nReelResult, pays, next.nGift});
    m_Ledger.CommitSoon(std::move(next), true);
    // The cabinet counted the win step by step; from here it shows what the record holds.
    const Ledger::State& s = m_Ledger.Get();
    // If the cabinet counted up to 480 and the record paid 500, the display is brought to the
    // ledger's gift here.
    if (m_Prob.m_Info.m_nGift != s.nGift) {
        m_Prob.m_Info.m_nGift = s.nGift;
        RefreshMoneyInfo();
    }
    CabinetShell::Get().ShowMenu(RecordOf(s));
    m_bResumed = false;
}

bool ReelManage::SetMoneyByHand(std::int32_t credit, std::int32_t gift) {
    if (!m_bRecording || credit < 0 || gift < 0) return false;
    Ledger::State next = m_Ledger.Get();
    // The base moves by the same amount as the gift, so a change by hand is not booked as a win:
    // from 1000 to 1500 it rises by 500 and the meters stay. It must run before nGift is
    // overwritten.
    next.nGiftBase += std::int64_t{gift} - next.nGift;
    const std::int64_t halves = next.CreditHalves();
    next.nCredit = credit;
    // The half units are taken before and after the change and the difference goes to the base:
    // from 10 halves to 0 it falls by 10.
    next.nCreditBase += next.CreditHalves() - halves;
    next.nGift = gift;
    // On a failed save the game still holds its old money, because it is updated only after the
    // commit.
    if (!m_Ledger.CommitNow(std::move(next))) return false;
    ApplyToGame(m_Ledger.Get());
    RefreshMoneyInfo();
    return true;
}

bool ReelManage::RecordSettings(int volume, int rotate) {
    if (!m_bRecording) return false;
    Ledger::State next = m_Ledger.Get();
    next.nVolume = volume;
    next.nRotate = rotate;
    return m_Ledger.CommitNow(std::move(next));
}

bool ReelManage::ClearTotals() {
    if (!m_bRecording) return false;
    Ledger::State next = m_Ledger.Get();
    // The running meters are not zeroed, since CheckBooks derives the gift and the credit from
    // them; clearing only notes where they stood.
    next.stCleared = next.stMeters;
    if (!m_Ledger.CommitNow(std::move(next))) return false;
    CabinetShell::Get().ShowMenu(RecordOf(m_Ledger.Get()));
    return true;
}

}  // namespace coral
