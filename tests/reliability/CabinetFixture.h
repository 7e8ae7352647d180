#pragma once
// Lives of the game on one data folder: each Cabinet is the whole game scene on the headless
// engine from its start to its end, and the files it leaves are what the next one starts from.
// CutOps stands for the process: after a chosen number of system calls it is gone, and none of
// its later writes reaches the disk; FailOps makes one kind of call fail for one file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/SceneTable.h"
#include "platform/headless/HeadlessBackend.h"
#include "preview/PrevScene.h"
#include "preview/SeaScene.h"
#include "reels/ReelManage.h"
#include "reels/ReelScene.h"
#include "reels/SpinRecall.h"
#include "reward/RewardScene.h"
#include "rules/LineEval.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/ShellScene.h"

namespace coral::test {

namespace fs = std::filesystem;
using STATE = ReelManage::STATE;

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        m_Path = fs::temp_directory_path() / ("coral_rel_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(m_Path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return m_Path; }

    void Put(const std::string& name, const std::string& text) const {
        std::ofstream(m_Path / name, std::ios::binary) << text;
    }
    std::optional<std::string> Get(const std::string& name) const {
        std::ifstream in(m_Path / name, std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every file in the folder, by name, for before-and-after comparisons.
    std::vector<std::pair<std::string, std::string>> Snapshot() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : fs::directory_iterator(m_Path))
            if (e.is_regular_file()) out.emplace_back(e.path().filename().string(), *Get(e.path().filename().string()));
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    fs::path m_Path;
};

// The process, one system call at a time. Cut(n): the first n calls happen, then the process
// is gone: nothing it does afterwards reaches the disk (a descriptor it closes is let go, as the
// kernel would). Every step of a save counts: create the temporary file, write it, flush it,
// close it, rename it over, flush the folder.
class CutOps : public FileOps {
public:
    explicit CutOps(long cut = -1) : m_nCut(cut) {}
    // Called before each call is made, with what it is: the disk then holds what a stop right
    // there would leave.
    std::function<void(const std::string&)> onStep;
    long Calls() const { return m_nCalls; }
    bool Gone() const { return m_bGone; }
    // The file each call was made for, in order (the reference run's map of the sweep).
    const std::vector<std::string>& Log() const { return m_listLog; }

    int Open(const std::string& path) override { return Step("open " + path) ? Posix().Open(path) : -1; }
    bool Write(int fd, const char* data, std::size_t size) override { return Step("write") && Posix().Write(fd, data, size); }
    bool Sync(int fd) override { return Step("flush") && Posix().Sync(fd); }
    bool Close(int fd) override {
        if (Step("close")) return Posix().Close(fd);
        Posix().Close(fd);
        return false;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return Step("rename " + fs::path(to).filename().string()) && Posix().Rename(from, to);
    }
    bool SyncDir(const std::string& dir) override { return Step("flush folder") && Posix().SyncDir(dir); }
    void Remove(const std::string& path) override {
        if (!m_bGone) Posix().Remove(path);
    }

private:
    bool Step(std::string what) {
        if (m_nCut >= 0 && m_nCalls >= m_nCut) m_bGone = true;
        if (m_bGone) return false;
        if (onStep) onStep(what);
        ++m_nCalls;
        m_listLog.push_back(std::move(what));
        return true;
    }
    long m_nCut;
    long m_nCalls = 0;
    bool m_bGone = false;
    std::vector<std::string> m_listLog;
};

// One kind of call fails, as a full disk, a read-only folder or a rename that is refused
// would make it fail, for the saves of one file (or of every file when `file` is empty).
class FailOps : public FileOps {
public:
    enum class Step { Open, Write, Sync, Rename };
    FailOps(Step step, std::string file, int error) : m_eStep(step), m_strFile(std::move(file)), m_nError(error) {}
    bool bOn = true;

    int Open(const std::string& path) override {
        m_strCurrent = fs::path(path).filename().string();
        if (m_strCurrent.size() > 4) m_strCurrent.resize(m_strCurrent.size() - 4);  // the ".tmp"
        return Hit(Step::Open) ? Fail(-1) : Posix().Open(path);
    }
    bool Write(int fd, const char* data, std::size_t size) override {
        return Hit(Step::Write) ? Fail(false) : Posix().Write(fd, data, size);
    }
    bool Sync(int fd) override { return Hit(Step::Sync) ? Fail(false) : Posix().Sync(fd); }
    bool Rename(const std::string& from, const std::string& to) override {
        return Hit(Step::Rename) ? Fail(false) : Posix().Rename(from, to);
    }
    int Failures() const { return m_nFailures; }

private:
    bool Hit(Step s) const { return bOn && s == m_eStep && (m_strFile.empty() || m_strCurrent == m_strFile); }
    template <typename T>
    T Fail(T value) {
        ++m_nFailures;
        errno = m_nError;
        return value;
    }
    Step m_eStep;
    std::string m_strFile;
    int m_nError;
    std::string m_strCurrent;
    int m_nFailures = 0;
};

// The whole game from its start, on `folder`, every write through `ops`.
class Cabinet {
public:
    static constexpr float DT = 1.0F / 60.0F;

    // `tables`: the folder prob.sci is read from (the art is always the build's).
    explicit Cabinet(const fs::path& folder, FileOps& ops = FileOps::Posix(), std::uint64_t seed = 2024,
                     const fs::path& tables = TEST_ASSET_DIR) {
        DataFolder::SetGlobalRoot(folder);
        DataFolder::Global().SetOps(ops);
        AssetFolder::SetGlobalRoot(tables);
        RandomSource::Global().Reseed(seed);
        Main::SetLogging(true);
        Main::ClearLog();
        engine.RegisterScene("Main", [](Scene& scene, SceneLoadSteps&) {
            SceneParts parts;
            BuildShellPart(scene, parts);
            BuildRewardPart(scene, parts);
            BuildPrevPart(scene, parts);
            BuildSeaPart(scene, parts);
            BuildReelPart(scene, parts);
        });
        engine.LoadScene("Main");
        engine.Tick(DT);
        game = Define::GetGame();
        menu = Define::GetMenu();
    }
    ~Cabinet() {
        DataFolder::Global().SetOps(FileOps::Posix());
        AssetFolder::SetGlobalRoot(TEST_ASSET_DIR);
    }
    Cabinet(const Cabinet&) = delete;
    Cabinet& operator=(const Cabinet&) = delete;

    bool Up() const { return game != nullptr && menu != nullptr && Define::m_Prob == &game->m_Prob; }
    std::int32_t Gift() const { return game->m_Prob.m_Info.m_nGift; }
    const Menu::MenuData& Books() const { return menu->m_Data; }

    float dt = DT;

    // One frame; `shown` gets the points of every win put on the cabinet in it.
    void Tick(std::vector<int>* shown = nullptr) {
        const auto before = game->Stats().states[static_cast<std::size_t>(STATE::REWARD)];
        engine.Tick(dt);
        // The win display shows what REWARD took into m_nBingoMoney.
        if (shown != nullptr && game->Stats().states[static_cast<std::size_t>(STATE::REWARD)] != before &&
            game->m_nBingoMoney > 0)
            shown->push_back(game->m_nBingoMoney);
    }
    void RunToIdle(std::vector<int>* shown = nullptr, const std::function<bool()>& stop = {}) {
        for (int i = 0; i < 60 * 400; ++i) {
            Tick(shown);
            if (!game->IsPlay() || (stop && stop())) return;
        }
        ADD_FAILURE() << "the spin never ended";
    }

    // A spin with a layout of our choosing, from the staggered reel start on; `first` is where
    // the reels stop first (a thunder spin pays it before the strike re-spins reel `thunder`).
    void HandSpin(const Layout& final, const Layout& first, int thunder = -1) {
        game->m_nReelResult = final;
        game->m_nPlayReel = first;
        game->m_nResultPoint = game->CalcPoint(final, game->m_Prob.m_bHalf);
        game->m_listBeginSeq = {0, 3, 1, 2};
        game->SetState(STATE::START);
        game->m_dBeginTimer = ReelManage::BEGIN_FIRST;
        game->m_nChangeEventIndex = {thunder, -1};
    }

    static int Pays(const Layout& l) {
        LineEval eval;
        return eval.CalcPoint(l, false);
    }
    // The first layout (in index order) that pays a plain win (no celebration) of `lo` .. `hi`.
    static Layout PlainWin(int lo, int hi, const Layout& avoid = {-1, -1, -1, -1}) {
        LineEval eval;
        for (int i = 0; i < LineEval::LAYOUT_COUNT; ++i) {
            const Layout l = LineEval::LayoutAt(i);
            const int p = eval.CalcPoint(l, false);
            const bool celebration =
                eval.m_nBigBingoReel != -1 && eval.m_nBigBingoReel <= Define::REEL_TARGET && eval.m_nBingoCount == 4;
            if (p >= lo && p <= hi && !celebration && l != avoid) return l;
        }
        ADD_FAILURE() << "no such layout";
        return {};
    }

    HeadlessBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
    ReelManage* game = nullptr;
    Menu* menu = nullptr;
};

// info.dat from its six values.
inline std::string InfoText(int gift, int bingo = 0, int bet = 100) {
    return "20\n" + std::to_string(bet) + "\n" + std::to_string(bingo) + "\n0\n" + std::to_string(gift) + "\n-1\n";
}

inline std::string MenuText(int winnings, int giftOut = 0) {
    Menu::MenuData d;
    d.m_nInfo2 = winnings;
    d.m_nInfo4 = giftOut;
    return d.ToJson();
}

}  // namespace coral::test
