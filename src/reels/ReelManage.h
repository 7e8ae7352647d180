#pragma once
// The game's main controller: it owns the probability engine, runs one spin at a time through
// a small state machine (start the reels in turn, wait for them, pay the win with a highlight,
// re-spin a reel after a thunder strike or a submarine missile, count the win into the gift,
// save, back to idle), and runs the cabinet around it: money displays, line markers, panel
// variants, the night bubble, the buttons and the operator menu's money commands.
// The layout composition it inherits from ReelCompose; the scene references are set by the
// scene builder and only read here.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"
#include "prob/ProbHost.h"
#include "prob/ProbManage.h"
#include "reels/ReelCompose.h"
#include "reels/Ledger.h"
#include "reels/ReelLine.h"
#include "reels/SpinRecall.h"
#include "reels/SpinWaits.h"

namespace coral {

class Animator;
class BGManage;
class GameObject;
class Label;
class NumberRender;
class PrevManage;
class RandomSource;
class RewardManage;
class SpriteRenderer;
class Submarine;

class ReelManage : public Component, public ReelCompose, public ReelComposeHost {
public:
    enum class STATE {
        IDLE = 0,
        START = 1,
        ROLLING = 2,
        STOP = 3,
        REWARD = 4,
        BEFORE_THUNDER = 5,  // kept for its number; nothing enters it
        THUNDER = 6,
        SUBMARINE = 7,
        CALC = 8,
        END = 9,
    };
    static constexpr int STATE_COUNT = 10;
    static std::string_view StateName(STATE state);

    // What a session did, for the headless summary.
    struct SpinStats {
        std::int64_t spins = 0;
        std::array<std::int64_t, STATE_COUNT> states{};  // entries per state
        std::int64_t points_drawn = 0;     // nPoint of the outcomes handed out
        std::int64_t points_paid = 0;      // counted into the gift
        std::int64_t first_stop_paid = 0;  // of that, paid for first-stop layouts of thunder spins
        std::int64_t thunder_respins = 0;
        std::int64_t submarine_respins = 0;
        std::array<std::int64_t, 5> celebrations{};  // by symbol, joker .. target
        std::array<std::int64_t, 7> previews{};      // by kind, fake and real; 6 = night change
        std::int64_t errors = 0;                     // FrameMove and SetState failures
        std::int64_t try_over = 0;
        std::int64_t credit_spent = 0;
    };

    static constexpr float BEGIN_STEP = SpinWaits::BEGIN_STEP;
    static constexpr float BEGIN_FIRST = SpinWaits::BEGIN_FIRST;
    static constexpr float PLAY_TIME_CAP = 50000.0F;
    static constexpr float PLAY_TIME_PORTION = 6.0F;
    static constexpr float CALC_STEP_TIME = SpinWaits::CALC_STEP_TIME;
    static constexpr float EVENT_DELAY = SpinWaits::EVENT_DELAY;
    static constexpr float END_WAIT = SpinWaits::END_WAIT;
    // Lengths of the thunder and bubble clips: the fallback when a clip is missing, so the
    // machine never waits on art that is not there.
    static constexpr float THUNDER_LENGTH = SpinWaits::THUNDER_LENGTH;
    static constexpr float BUBBLE_LENGTH = 3.0F;
    static constexpr float BUBBLE_TOP = 516.0F;

    ReelManage();
    // Tests and tools give the engine folders and a random source of their own; the engine's
    // host is always this controller's.
    explicit ReelManage(ProbManage::Services services);
    ~ReelManage() override;
    ReelManage(const ReelManage&) = delete;
    ReelManage& operator=(const ReelManage&) = delete;

    // ---- state machine ----------------------------------------------------------------
    bool IsPlay() const { return m_State != STATE::IDLE; }
    void SetState(STATE state);
    void FrameMove(float dt);
    void BeginThunder();
    void BeginSubmarine();
    void SetReward();

    // ---- spin start --------------------------------------------------------------------
    void Begin();
    void ProcPrev();
    void ProcUiChange(int force);
    void LogBGTurn(std::string_view log);

    // ---- panel, buttons, money ---------------------------------------------------------
    void RefreshMoneyInfo();
    void ToggleBingoLine(bool show);
    void ToggleSideBingo(bool show);
    void RefreshUI(int next);
    void RefreshBubble(int index);
    void FrameMoveBubble(float dt);
    void FrameMoveUI(float dt);
    void OnButton(int type) override;
    void ProcInsert();
    std::array<int, 2> ProcMenu(int type);
    void CallReel(int type);
    void RefreshInfo();

    // The quit: every step of the ledger reaches the disk before the process ends. A spin on
    // the reels needs nothing more: the next start lands it and pays it.
    void SettleBeforeQuit();
    static constexpr const char* CREDIT_FILE = Ledger::CREDIT_FILE;
    // The ledger is loaded and takes the machine's steps.
    bool Recording() const { return m_bRecording; }
    // The menu's settings, recorded with the books; false when they could not be written.
    bool RecordSettings(int volume, int rotate);
    // The operator's clear of the totals, one step; false (and nothing cleared) when it could
    // not be recorded.
    bool ClearTotals();
    // Whether the machine may take credit and start spins; when not, why, in the cabinet's words.
    bool CanPlay() const { return WhyNotPlaying().empty(); }
    std::string WhyNotPlaying() const;
    // Money set by hand (a developer key, a test): recorded as a step of its own, outside the
    // books, which keep their difference from the money in the record's bases.
    bool SetMoneyByHand(std::int32_t credit, std::int32_t gift);
    // The last spins, oldest first, for the history panel.
    const std::deque<Ledger::Spin>& RecallSpins() const { return m_Ledger.Get().listRecall; }
    // The start's self-check: one log line when the gift and the books disagree. It only
    // speaks; neither record is changed because of it.
    void CheckBooks();

    const SpinStats& Stats() const { return m_stStats; }

    // ---- ReelComposeHost -----------------------------------------------------------------
    bool IsNight() const override;
    int ProcRepeatPrev() override { return m_Prob.ProcRepeatPrev(); }
    float GetPlayTime() const override { return m_fPlayTime; }

    // ---- scene references (set by the scene builder) ----------------------------------
    std::array<ReelLine*, Define::REEL_COUNT> m_Reel{};
    ReelLine::Controllers m_aniNormal{};
    ReelLine::Controllers m_aniBingo{};
    std::array<GameObject*, Define::REEL_COUNT> m_objReelHold{};
    GameObject* m_objThunder = nullptr;
    std::array<SpriteRenderer*, 2> m_txButton{};  // start, stop
    std::array<GameObject*, Define::LINE_COUNT> m_objBingoLine{};
    std::array<GameObject*, Define::LINE_COUNT> m_objSideBingo{};
    std::array<GameObject*, 4> m_objUI{};
    GameObject* m_objBubble = nullptr;
    GameObject* m_objNotice = nullptr;  // the cabinet's plate while the machine cannot play
    Label* m_strNotice = nullptr;
    NumberRender* m_NumberCredit = nullptr;
    NumberRender* m_NumberGift = nullptr;
    NumberRender* m_NumberBet = nullptr;
    NumberRender* m_NumberWin = nullptr;
    RewardManage* m_Reward = nullptr;
    Submarine* m_Submarine = nullptr;
    BGManage* m_BG = nullptr;
    PrevManage* m_Prev = nullptr;

private:
    // The engine books money in the operator's accounting and asks for the info refresh
    // through this; declared before the engine, which keeps a pointer to it.
    class ProbLink : public ProbHost {
    public:
        explicit ProbLink(ReelManage& game) : m_pGame(&game) {}
        void AddValue(int type, int value) override;
        void RefreshInfo() override;
        std::optional<bool> RecordProgress() override;
        Resume ResumeAtStart(std::int32_t gift, std::int32_t& bingo) override;
        void ResumeSaved() override;
        void ResumeDropped() override;

    private:
        ReelManage* m_pGame;
    };
    ProbLink m_stHost{*this};
    RandomSource* m_pRandom;

public:
    // ---- owned data ----------------------------------------------------------------------
    ProbManage m_Prob;
    // The machine's money, one step at a time.
    Ledger m_Ledger;
    // recall.dat of a machine that had no ledger yet, read once at its first start with one.
    SpinRecall m_Recall;
    STATE m_State = STATE::IDLE;
    int m_nSeq = 0;
    double m_dState = 0.0;  // seconds in this state; waits are summed in double
    std::deque<int> m_listBeginSeq;
    double m_dBeginTimer = 0.0;
    bool m_bPlay = false;
    float m_fPlayTime = 0.0F;
    int m_nBingoMoney = 0;
    bool m_bBigBingo = false;
    std::array<bool, 10> m_bTriger{};
    int m_nFakePrev = -1;
    int m_nCurPrev = -1;

    bool m_bNight = false;
    bool change_bg = false;
    int m_nForceNight = 0;
    int m_nBGTurn = 0;
    int m_nChangeUITurn = 3;
    int m_nCurUI = 0;
    int m_nNextUI = 0;
    double m_dUiChange = 0.0;  // the panel fade's share done, 0 .. 1

    int m_nBubbleState = 0;
    Vec2 m_vecBubble{};
    double m_dBubbleTime = 0.0;

    // The developer keys; off in the product, on in a CORAL_TEST build or when a test says so.
    bool m_bDevKeys = Define::TEST;
    bool m_bRepeatPrevMode = false;  // V: finished previews start again

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void EnterState();
    void FrameMoveState(float dt);
    void FrameMoveBegin(float dt);
    void FrameMoveReward();
    void FrameMoveCalc();
    void FrameMoveThunder();
    void FrameMoveSubmarine();
    void ProcDevKeys();
    void StartPrev(int kind, bool real);
    void ShowHolds(int except);
    void HideHolds();
    void SetReelAll();
    int PayNow(const Layout& layout);
    // Whether `share` of the thunder strike has played (1 = once).
    bool ThunderPlayed(double share) const;
    bool BubblePlayed(double share) const;
    void SetPanelAlpha(int variant, float alpha);
    void SetPanelOrder(int variant, int order);
    int R(int a, int b);
    void LogLine(const std::string& line) const;
    // ---- the ledger ----------------------------------------------------------------------
    // The start: the ledger read (or made from the files of a machine that had none), the
    // engine and the menu set from it, a running win's remainder paid, the books checked.
    void RestoreMoney();
    Ledger::State CarryOver();
    std::optional<std::int32_t> GiftFromRecords(const Ledger::State& s);
    void ApplyToGame(const Ledger::State& s);
    void WriteViewsIfStale();
    // A spin the last stop left on the reels starts again on its recorded layout.
    void ResumeSpin(const Ledger::Reels& reels);
    void RecordSpinStart();
    void RecordSpinEnd();
    // The step that pays a running win's remainder at a start.
    void PayRemainderAtStart();
    void FrameMoveLedger(float dt);
    void ShowNotice();
    void LoadCredit(std::int32_t& credit, std::int32_t& useBet);

    SpinStats m_stStats;
    bool m_bRecording = false;
    bool m_bTables = false;          // the tables were read and the current one is whole
    std::string m_strProgressError;  // why the saved progress cannot be trusted, when it cannot
    std::int64_t m_nSpinStep = 0;    // the step that recorded the spin on the reels
    std::int32_t m_nSpinPays = 0;    // what that spin pays
    bool m_bResumed = false;         // the spin on the reels is one a stop left there
    float m_fRetry = 0.0F;
    bool m_bSaveFailing = false;     // the failure has been told
    std::string m_strNoticeText;     // what the cabinet says while it cannot play
    std::int32_t m_nSpinType = 0;  // the outcome type this spin was drawn with
    std::int32_t m_nSpinPaid = 0;  // points of the wins this spin has shown
    bool m_bSubmarineBegun = false;  // BeginSubmarine has run for this submarine state
    double m_dThunderShown = 0.0;    // seconds the thunder object has been shown
    double m_dBubbleShown = 0.0;
};

}  // namespace coral
