#pragma once
// The probability engine. It reads the tables, expands the chosen one into a schedule of
// spin outcomes fixed in advance, walks that schedule at the pace of play time and bet, pays
// big wins out over many spins, decides previews and day/night, and keeps credit, bet and
// the saved progress.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Random.h"
#include "prob/IntQueue.h"
#include "prob/ProbHost.h"
#include "rules/Define.h"

namespace coral {

class LittleEndianReader;

class ProbManage {
public:
    // One scheduled spin outcome. Records live in the schedule's own store and are shared by
    // index: one record may stand in several slots and in the big-win pool at once.
    struct Allot {
        std::int32_t nType = 0;   // 0 blank, 1 .. 10 big, 100 .. 119 low
        std::int32_t nPoint = 0;
        std::int32_t nAllot = 0;  // big: hits; low: matching symbols
        std::int32_t nSurp = 0;   // 1 = a top-up ("surprise") win
        std::int32_t nThunder = 0;
        std::int32_t nFakePrev = 0;  // 0 none, 1 fake jellyfish, 2 fake turtle
        friend bool operator==(const Allot&, const Allot&) = default;
    };

    // One probability table, as read from prob.sci.
    struct ProbInfo {
        std::int32_t m_nTotal = 0;
        std::int32_t m_nForceMoney = 500000;
        std::int32_t m_nForcePer = 60;
        std::int32_t m_nThunderMoney = 50;
        std::int32_t m_nThunderCount = 50;
        std::int32_t m_nNightMoney = 50;
        std::int32_t m_nNightPer = 40;
        std::int32_t m_nTurtleMoney = 50;
        std::int32_t m_nTurtleCount = 20;
        std::int32_t m_nJellyfishMoney = 50;
        std::int32_t m_nJeelyfishCount = 10;
        std::int32_t m_nForceProb = 95;
        std::int32_t m_nSetting[10][6] = {};
        std::int32_t m_nLowSetting[9][4] = {};
        std::int32_t m_nLowMung[2][4] = {};
        friend bool operator==(const ProbInfo&, const ProbInfo&) = default;
    };

    // The saved progress (info.dat).
    struct InfoData {
        std::int32_t m_nFileIndex = 0;
        std::int32_t m_nGift = 0;
        std::int32_t m_nBet = 100;
        std::int32_t m_nBingoMoney = 0;
        std::int32_t m_nVersion = 1;
        std::int32_t m_nNextIndex = -1;
    };

    struct BingoPrevInfo {
        std::int32_t nPrev = 0;
    };

    // A weighted bag of hit counts 1 .. 5 with its own generator.
    class RandomPack {
    public:
        explicit RandomPack(RandomSource& random) : ran(random.MillisecondSeeded()) {}
        std::vector<int> Init(int value1, int value2, int value3, int value4, int value5, int count);
        std::vector<int> Pop(int count);

        Rng ran;
        std::vector<int> m_Pack;
    };

    enum class STATE { NONE = 0, PREV = 1, BINGO = 2 };

    // Everything outside the engine that it touches.
    struct Services {
        RandomSource* random = &RandomSource::Global();
        AssetFolder* assets = &AssetFolder::Global();
        DataFolder* data = &DataFolder::Global();
        ProbHost* host = &ProbHost::None();
    };

    static constexpr const char* PROB_FILE = "prob.sci";
    static constexpr const char* INFO_FILE = "info.dat";
    static constexpr int HEADER_INTS = 100;
    static constexpr int RECORD_INTS = 116;
    static constexpr std::size_t RECORD_BYTES = RECORD_INTS * 4;

    ProbManage() : ProbManage(Services{}) {}
    explicit ProbManage(Services services);

    // ---- table file -------------------------------------------------------------------
    // The tables, the saved progress, the schedule.
    void LoadFile();
    // The tables alone; false (and the log says why) when none could be read.
    bool LoadTables();
    void ReadFile(LittleEndianReader& w);  // throws ShortFileError when the bytes run out
    int TableCount() const { return static_cast<int>(m_Prob.size()); }
    // The chosen table when it is present and was read whole.
    const ProbInfo* ChosenTable() const;

    // ---- credits, bet and saved progress ---------------------------------------------
    void LoadInfo();
    void SaveInfo();  // throws FileError; write failures reach the caller
    void InitFirstStart();
    void ProcInsert();
    void ChangeBet(int bet);
    void AddGift(int value);
    bool EnableBegin(bool calc);
    void SetProbIndex(int type, int index);

    // ---- schedule generation and balancing -------------------------------------------
    void Make();
    static Allot GetAllot(int type, int allot, int surp);
    static int GetPoint(int index);
    static int GetLowPoint(int index, int count);
    Allot GetCloseLowAllot(int point);
    void ProcLow(int index);
    void SetThunder(int index);
    void ProcForce(int index);
    void ProcForceProb(int index);
    Allot GetCloseAllot(int point, int cut, int force);
    bool IsExistForceProb(int index, int prob_index) const;

    int ScheduleLength() const { return static_cast<int>(m_listAllot.size()); }
    // One bit per slot (slot / 64, bit slot % 64): clear for a slot that holds a plain blank,
    // one that the walk takes and passes over. Every write to a record marks its slot; set
    // bits may also stand on blanks. A walker may step over the clear ones without looking.
    const std::vector<std::uint64_t>& ContentMarks() const { return m_Marks; }
    // The `count` (1 to 64) slots from `first` on that may hold other than a blank, bit i for
    // slot first + i. The spin starts look a few entries ahead for a surprise or a fake
    // preview at every spin, and nearly always the schedule ahead is blank. Every bit is set
    // where the marks cannot tell (a slot before the schedule, marks not covering it), so
    // that the caller looks at the records themselves.
    std::uint64_t ContentAhead(int first, int count) const {
        const std::uint64_t wanted = count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << static_cast<unsigned>(count)) - 1;
        if (first < 0 || count <= 0 || count > 64) return wanted;
        const auto word = static_cast<std::size_t>(first / 64);
        const auto bit = static_cast<unsigned>(first % 64);
        if (word >= m_Marks.size()) return wanted;
        std::uint64_t ahead = m_Marks[word] >> bit;
        if (bit + static_cast<unsigned>(count) > 64U) {
            if (word + 1 >= m_Marks.size()) return wanted;
            ahead |= m_Marks[word + 1] << (64U - bit);
        }
        return ahead & wanted;
    }
    // The first of the `count` slots from `first` on that may hold content, counted from
    // `first`; `count` when there is none. A stretch of a win's piled-up play time may walk
    // thousands of entries at once.
    std::int64_t FirstContent(int first, std::int64_t count) const {
        for (std::int64_t done = 0; done < count; done += 64) {
            const int n = static_cast<int>(std::min<std::int64_t>(64, count - done));
            const std::uint64_t ahead = ContentAhead(first + static_cast<int>(done), n);
            if (ahead != 0) return done + std::countr_zero(ahead);
        }
        return count;
    }
    // Slots marked in one word of marks. Bit arithmetic rather than std::popcount, which
    // without a popcount instruction in the target is a library call.
    static int MarkedIn(std::uint64_t bits) {
        bits -= (bits >> 1U) & 0x5555555555555555ULL;
        bits = (bits & 0x3333333333333333ULL) + ((bits >> 2U) & 0x3333333333333333ULL);
        bits = (bits + (bits >> 4U)) & 0x0f0f0f0f0f0f0f0fULL;
        return static_cast<int>((bits * 0x0101010101010101ULL) >> 56U);
    }
    // How many times Make has run on this engine: a walker that keeps something of the
    // schedule knows from it when the schedule was replaced.
    std::int64_t Builds() const { return m_nBuilds; }
    // A slot's record. Writing through it is fine (tests and tools lay out schedules by hand):
    // the slot gets a record of its own and is marked like every slot the engine writes to.
    Allot& Entry(int slot) {
        MarkSlot(slot);
        return OwnRecord(slot);
    }
    const Allot& Entry(int slot) const { return Record(slot); }

    // ---- per-spin draw and win sequences ---------------------------------------------
    // The outcome of this spin. The reference stays valid until the next call into the
    // engine; callers copy what they keep.
    const Allot& GetAllot(int prob, float time, int& count);
    void ProcNext();
    void SetEvent(const Allot& a);
    void SetBingoMoney(const Allot& a);
    void SetBingoTurn(int point, int total, int count);
    void SetBingoTurn();
    Allot ProcEvent();
    // The spin could not show `point` of the payout piece it was handed (its layout search gave
    // up): the running win pays it again later, and the win that this piece ended goes on for
    // it. Anything beyond this spin's piece is ignored.
    void ReturnBingoMoney(int point);
    void SetRepeatTurn();
    // Up to `most` spins of the countdown to the running win's next payment, each played as a
    // spin of it plays in the engine: GetAllot's countdown, then the spin start's
    // GetBingoNight(0) and GetPrevInBingo(), with the same draws. `heard(night)` is told each
    // night answer other than 0, in order; it may not call into the engine nor draw from its
    // generator. Answers the spins played, 0 when no countdown is running. For callers that
    // play many spins and want nothing else of them (the table tool): it writes no log lines,
    // and the flags GetAllot clears at a spin's start are left as they are. Defined in
    // prob/ProbWinSpin.h.
    template <typename Heard>
    int StepCountdown(int most, Heard&& heard);
    void ProcMove(int count);
    void MoveToBingo(int type);
    STATE GetState() const;

    // ---- previews ---------------------------------------------------------------------
    // ProcPrev and ProcRepeatPrev are asked at every spin and mostly have nothing to say:
    // that answer is given inline.
    int ProcPrev() {
        if (m_nPrevTurn <= 0 && (m_listPrev.empty() || m_listPrev.front() != Define::PREV_NIGHT)) return -1;
        return ProcPrevQueued();
    }
    // The lead-in teaser a spin start takes. The caller keeps the one on screen in `current`
    // and says by `over(kind)` whether its creatures have gone: the next one is asked for only
    // then, or when there is none or the night is on.
    template <typename Over>
    int TakeLeadIn(int& current, Over&& over) {
        const int shown = current;
        if (shown != -1 && shown != Define::PREV_NIGHT && !over(shown)) return -1;
        const int next = ProcPrev();
        if (shown != -1 || next != -1) current = next;
        return next;
    }
    // The creatures inside a win, asked at every spin of one: outside a paying win or a repeat
    // there are none, and that answer is given inline.
    int GetPrevInBingo() {
        if (!((m_bBeginBingo && m_bEvent) || m_bRepeat)) return -1;
        return PrevInBingoAsked();
    }
    int ProcRepeatPrev() { return m_listRepeatTurn.empty() ? 0 : TakeRepeatPrev(); }
    void SetPrevTurn(const Allot& a, int count, const std::vector<int>& cnt_list);
    void AddPrevList(int index, int shark, int whale, int count, int insert_shark);
    void SetPrevInBingoInfo();
    void SetFakePrev();
    void SetFakePrev(int type, int turn, int count);
    void AddTurtle();
    void AddJellyfish();

    // ---- day and night ----------------------------------------------------------------
    int ProcBGChange();
    // The night inside a win, asked at every spin of one: outside a paying win, a repeat and
    // its teasers it stays as it is (0), and that answer is given inline.
    int GetBingoNight(int add) {
        if (!m_bRepeat && m_listRepeatTurn.empty() && !(m_bBeginBingo && m_bEvent)) return 0;
        return BingoNightAsked(add);
    }
    // Whether a surprise win is due within the next few entries, asked at every spin start by
    // night. A surprise is a big win, so only a slot with content can hold one.
    bool IsSurpClose() {
        const int k = Random().Range(2, 5);
        for (std::uint64_t ahead = ContentAhead(m_nIndex, k); ahead != 0; ahead &= ahead - 1) {
            const int p = m_nIndex + std::countr_zero(ahead);
            if (p >= ScheduleLength()) return false;
            if (p < 0) continue;  // before the first spin takes its entry
            if (Record(p).nSurp == 1) {
                m_nForceNotChangeBGTurn = k + 3;
                return true;
            }
        }
        return false;
    }
    bool IsBingoClose() const;
    void SetBGTurn();

    // ---- reports ----------------------------------------------------------------------
    std::vector<std::string> GetProbInfo() const;
    std::string GetNextBingo() const;
    void LogProb() const;
    // Throws FileError when the listing cannot be written.
    void WriteProb(const std::string& path = "prob.txt") const;

    // ---- state --------------------------------------------------------------------------
    // Tables: an empty slot (nullptr) is one a short file never reached.
    std::vector<std::unique_ptr<ProbInfo>> m_Prob;
    bool m_bTableComplete = false;  // the last parse read every table whole

    InfoData m_Info;
    // The last LoadInfo read a saved progress of this format whole.
    bool m_bInfoRead = false;
    std::int32_t m_nCredit = 0;
    std::int32_t m_nUseBet = 0;

    // The schedule: slot -> index into the record store. Replaced whole by every Make.
    std::vector<std::uint32_t> m_listAllot;
    std::vector<Allot> m_Records;
    std::vector<std::uint32_t> m_listBigBingo;  // the big-win pool, by record index
    std::vector<bool> m_bForcePattern;

    std::int32_t m_nIndex = 0;
    std::int32_t m_nMoveProb = 0;
    bool m_bEvent = false;
    bool m_bBeginBingo = false;
    bool m_bRepeat = false;
    // The running big win. A copy: nothing changes the record once its sequence has begun,
    // and a copy cannot dangle when the schedule is rebuilt under a running win.
    Allot m_stCurAllot;
    IntQueue m_listBingoMoney;
    IntQueue m_listBingoTurn;
    std::int32_t m_nBingoTurn = 0;
    std::int32_t m_nBingoGiveTurnCount = 0;
    bool m_bForceNight = false;
    bool m_bHalf = false;
    bool m_bEnableMissile = false;
    // The running win pays its star and target hands at half: decided at the bet it was drawn
    // at, so that a bet changed in the middle of it changes none of its payments.
    bool m_bHalfBingo = false;
    std::int32_t m_nLastPiece = 0;  // the payout piece this spin was handed, still to be shown
    IntQueue m_listRepeatTurn;

    IntQueue m_listPrev;
    IntQueue m_listTurn;
    std::int32_t m_nPrevTurn = 0;
    std::array<IntQueue, 5> m_listPrevInBingoTurn;
    std::int32_t m_nPrevListIndex = -1;
    BingoPrevInfo m_PrevInBingo;
    std::int32_t m_nBingoInPrevTurn = 0;
    std::int32_t m_nBingoInPrevTurtleJellyFishTurn = 0;

    std::array<IntQueue, 2> m_listBGTurn;
    std::int32_t m_nCurBG = -1;
    std::int32_t m_nLastBGTurn = 0;
    std::int32_t m_nForceNotChangeBGTurn = 0;
    std::int32_t m_nRecentFakePrev = -1;
    std::int32_t m_nBingoNightTurn = 0;

    Services m_Services;

    // Limits beyond which a table is refused rather than built: they keep a broken table
    // from taking all memory.
    static constexpr int MAX_ENTRIES = 10000000;
    static constexpr int MAX_BAG = 1 << 20;

private:
    // The delay of the i-th big creature of a hit: R[0, segment) past `offset`, except the
    // first, which comes early at R[firstLo, firstHi). Both draws are always made.
    int PrevDelay(int i, int segment, int offset, int firstLo, int firstHi);
    int ProcPrevQueued();  // ProcPrev with a countdown running or a night at the queue's head
    // The rules behind GetBingoNight, GetPrevInBingo and ProcEvent's countdown, shared with
    // StepCountdown (prob/ProbWinSpin.h); `rng` is the shared generator or a copy of it.
    inline int BingoNight(int add, Rng& rng);
    inline int PrevInBingo(Rng& rng);
    int BingoNightAsked(int add);  // GetBingoNight past its inline answer
    int PrevInBingoAsked();        // GetPrevInBingo past its inline answer
    inline void CountDownToPayment();
    int TakeRepeatPrev();  // ProcRepeatPrev with a teaser list to take from
    RandomSource& Random() const { return *m_Services.random; }
    // The shared generator in a copy that a building loop can keep in registers, where the
    // records it writes cannot alias it; the copy goes back when the loop's scope ends, and
    // nothing else may draw from the shared one meanwhile.
    class SharedDraws {
    public:
        explicit SharedDraws(RandomSource& random) : m_Shared(random.Shared()), m_Rng(m_Shared) {}
        ~SharedDraws() { m_Shared = m_Rng; }
        SharedDraws(const SharedDraws&) = delete;
        SharedDraws& operator=(const SharedDraws&) = delete;
        int Range(int a, int b) { return m_Rng.Range(a, b); }

    private:
        Rng& m_Shared;
        Rng m_Rng;
    };
    int BetStep() const;

    // Record store. Records [0, m_nPoolRecords) are the big-win pool and may stand in many
    // slots. The next one is the blank that every blank slot stands for, until something is
    // written to that slot: a slot that gets a record of its own takes one from m_FreeRecords
    // (records no slot uses any more) or from the end. So the store holds the records that
    // differ from a blank, and not one per slot; every other record stands in exactly one
    // slot and may simply be overwritten.
    bool IsPoolRecord(std::uint32_t record) const { return record < m_nPoolRecords; }
    std::uint32_t BlankRecord() const { return m_nPoolRecords; }
    bool IsShared(std::uint32_t record) const { return record <= BlankRecord(); }
    // What the engine itself reads, and writes to records it knows to be a slot's own; every
    // write it makes marks its slot (see MarkSlot).
    Allot& Record(int slot) { return m_Records[m_listAllot[static_cast<std::size_t>(slot)]]; }
    const Allot& Record(int slot) const { return m_Records[m_listAllot[static_cast<std::size_t>(slot)]]; }
    // The record of a slot, to change in place: a blank slot gets a blank of its own first. A
    // pool record stays what it is, shared with every slot it stands in.
    Allot& OwnRecord(int slot) {
        if (m_listAllot[static_cast<std::size_t>(slot)] == BlankRecord()) PutNewRecordAside(slot, Allot{});
        return Record(slot);
    }
    [[gnu::always_inline]] void PutNewRecord(int slot, const Allot& a) {
        MarkNewRecord(slot, a);
        const std::uint32_t index = m_listAllot[static_cast<std::size_t>(slot)];
        if (IsShared(index)) {
            PutNewRecordAside(slot, a);
        } else {
            m_Records[index] = a;  // no other slot holds it
        }
    }
    // PutNewRecord on a slot known to stand for the shared blank, as every slot with a clear
    // mark does: the passes that look for blank slots ask the marks, a few words that stay in
    // the cache, and go to the slot itself only when it is marked.
    [[gnu::always_inline]] void PutRecordOnBlank(int slot, const Allot& a) {
        MarkNewRecord(slot, a);
        m_OffBlank.push_back(static_cast<std::uint32_t>(slot));
        m_listAllot[static_cast<std::size_t>(slot)] = StoreRecord(a);
    }
    [[gnu::always_inline]] void MarkNewRecord(int slot, const Allot& a) {
        MarkSlot(slot);
        if (a.nType < 100 && a.nPoint != 0) MarkBigSlot(slot);  // what a window counts
        if ((a.nType | 2) == 102) Mark(m_ThunderMarks, slot);    // a bar or seven on the middle line
    }
    // A slot that held a shared record gets a record of its own.
    void PutNewRecordAside(int slot, const Allot& a) {
        std::uint32_t& index = m_listAllot[static_cast<std::size_t>(slot)];
        if (index == BlankRecord()) m_OffBlank.push_back(static_cast<std::uint32_t>(slot));
        index = StoreRecord(a);
    }
    // A record no slot uses yet. Make reserves a record per slot, so this never moves the store
    // and references into it stay good.
    std::uint32_t StoreRecord(const Allot& a) {
        if (!m_FreeRecords.empty()) {
            const std::uint32_t index = m_FreeRecords.back();
            m_FreeRecords.pop_back();
            m_Records[index] = a;
            return index;
        }
        m_Records.push_back(a);
        return static_cast<std::uint32_t>(m_Records.size() - 1);
    }
    void PutPoolRecord(int slot, std::uint32_t record);
    void ClearSchedule();
    // Slots whose record may be other than a blank, one bit each in m_Marks, and among them
    // those that may hold a big win (what a top-up window counts) in m_BigMarks. Make sets
    // them as it writes records, so that its passes over a schedule that is mostly blank visit
    // only these; any other caller may have changed records by hand since and marks every slot.
    void MarkSlot(int slot) { Mark(m_Marks, slot); }
    // A clear mark says the slot stands for the shared blank: Make clears the marks only with
    // every slot back on the blank, and nothing gives a slot another record without marking
    // it. A slot beyond the marks counts as marked.
    bool IsMarked(int slot) const {
        const auto word = static_cast<std::size_t>(slot / 64);
        return word >= m_Marks.size() || ((m_Marks[word] >> (slot % 64)) & 1U) != 0;
    }
    void MarkBigSlot(int slot) { Mark(m_BigMarks, slot); }
    static void Mark(std::vector<std::uint64_t>& marks, int slot) {
        const auto word = static_cast<std::size_t>(slot / 64);
        if (word < marks.size()) marks[word] |= std::uint64_t{1} << (slot % 64);
    }
    void MarkEverySlot();
    // Whether at least `count` slots in [first, last] are clear in `marks`; it stops looking
    // once it has seen that many.
    static bool UnmarkedAtLeast(const std::vector<std::uint64_t>& marks, int first, int last, int count);
    // Calls visit(slot) for the slots marked in `marks` in [first, last], in order, while it
    // returns true.
    template <typename Visit>
    static void ForEachMarked(const std::vector<std::uint64_t>& marks, int first, int last, Visit visit);
    // ProcLow, answering what the low wins it placed pay.
    std::int64_t SpreadLow(int index);
    // The top-up pass; answers by how much its top-ups changed what the schedule pays.
    std::int64_t ForcePass(int index, std::int64_t* total);
    void ThunderPass(int index);
    // The balancing; answers what the schedule pays once it is done.
    std::int64_t BalancePass(int index, std::int64_t total);
    // Balancing once more after the last top-up pass, for a schedule that pass took out of
    // tolerance: trades anywhere but never takes a window below its cut nor a top-up away.
    void BalanceKeepingCuts(int index, std::int64_t total);
    void AddPaying(int slot, std::int64_t* total);
    Allot* TakeEntry(std::int64_t& record);
    // What a schedule entry pays: a big win all its hits, a low win its line.
    static std::int64_t EntryValue(const Allot& a) {
        if (a.nType >= 1 && a.nType <= 99) return std::int64_t{a.nPoint} * a.nAllot;
        return a.nPoint;
    }
    // A line about a table the builder had to work around; formatted only when someone reads it.
    template <typename... Parts>
    void LogGuard(const Parts&... parts) const {
        if (GuardLogging()) WriteGuard(Cat(parts...));
    }
    static bool GuardLogging();
    static void WriteGuard(const std::string& text);

    // A line for the log panel or the developer console, built and written out of line: the
    // functions that may write one keep a small frame for the spins when nobody reads.
    template <typename... Parts>
    [[gnu::cold, gnu::noinline]] static void LogLine(const Parts&... parts) {
        WriteLog(Cat(parts...));
    }
    template <typename... Parts>
    [[gnu::cold, gnu::noinline]] static void ConsoleLine(const Parts&... parts) {
        WriteConsole(Cat(parts...));
    }
    static void WriteLog(const std::string& line);
    static void WriteConsole(const std::string& line);

    // Log lines are built only after Main::IsLogging() or Console::Enabled() said yes.
    static void AppendPart(std::string& s, std::string_view v) { s.append(v); }
    static void AppendPart(std::string& s, long long v) { s.append(std::to_string(v)); }
    template <typename... Parts>
    static std::string Cat(const Parts&... parts) {
        std::string s;
        (AppendPart(s, parts), ...);
        return s;
    }

    std::uint32_t m_nPoolRecords = 0;
    std::vector<std::uint32_t> m_FreeRecords;
    // The slots that stand for something other than the shared blank, each once: a slot only
    // leaves the blank, and only a rebuild puts it back, which then visits just these.
    std::vector<std::uint32_t> m_OffBlank;
    std::vector<std::uint64_t> m_Marks;      // see MarkSlot
    std::vector<std::uint64_t> m_BigMarks;
    std::vector<std::uint64_t> m_ThunderMarks;  // those that may hold a low win the thunder pass looks at
    std::vector<std::uint64_t> m_PointBits;  // scratch of the balancing, kept for its capacity
    bool m_bBGWarned = false;  // the day/night guard has spoken for this schedule
    // Pool records halved for the 50 bet, one flag each: a pool record stands in many slots,
    // and each of them is the same win, halved once.
    std::vector<bool> m_bHalvedPool;
    std::int64_t m_nBuilds = 0;
    Allot m_stResult;  // the record GetAllot hands out when it is not a schedule record
    // Scratch of SetBingoMoney and SetBingoTurn, kept for its capacity: they run at every win.
    std::vector<int> m_ScratchSpins;
    std::vector<int> m_ScratchPieces;
    std::vector<int> m_ScratchCounters;
};

template <typename Visit>
void ProbManage::ForEachMarked(const std::vector<std::uint64_t>& marks, int first, int last, Visit visit) {
    if (first > last) return;
    const auto lastWord = static_cast<std::size_t>(last / 64);
    auto word = static_cast<std::size_t>(first / 64);
    // Bits below `first` in its word are dropped, bits above `last` in its word likewise.
    std::uint64_t bits = marks[word] & (~std::uint64_t{0} << (first % 64));
    for (;;) {
        if (word == lastWord) bits &= ~std::uint64_t{0} >> (63 - last % 64);
        while (bits != 0) {
            const int slot = static_cast<int>(word * 64) + std::countr_zero(bits);
            bits &= bits - 1;
            if (!visit(slot)) return;
        }
        if (word == lastWord) return;
        bits = marks[++word];
    }
}

}  // namespace coral
