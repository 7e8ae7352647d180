/*
 * Runs the operator's menu as a set of panels, of which SetState hides the old one and shows the
 * new. Button handlers change the state or call the game; a menu or pay-out press made while the
 * reels play is parked in m_nPending, and Update runs it once they rest. Volume, rotation and the
 * four totals live in m_Data, filled from the menu's file or through ShowRecord. SaveData hands
 * the settings to the game while it is recording and otherwise writes the whole record to the
 * file. One text field serves the volume, table commands and the operator code, so its meaning
 * depends on the state.
 */
#include "shell/Menu.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Label.h"
#include "platform/Screen.h"
#include "platform/DamagedFile.h"
#include "platform/Input.h"
#include "prob/ProbManage.h"
#include "reels/CabinetHint.h"
#include "reels/ReelManage.h"
#include "reward/SoundManage.h"
#include "rules/Define.h"
#include "rules/Texts.h"
#include "shell/AccessCodes.h"
#include "shell/HelpPage.h"
#include "shell/HistoryPage.h"
#include "shell/Main.h"

namespace coral {

namespace {

constexpr Color GREEN{0.0F, 1.0F, 0.0F, 1.0F};


// Totals that run for the life of a cabinet stop at the top rather than wrap to a negative.
std::int32_t AddTotal(std::int32_t total, std::int64_t value) {
    // The sum is taken in 64 bits because a 32-bit one could overflow before it is tested.
    // 2147483600 plus 100 gives 2147483700, which is above the limit and comes back as 2147483647.
    const std::int64_t sum = std::int64_t{total} + value;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The text is lowered but the letter is not, so the caller must pass it in lower case; an
// upper-case letter would never match.
bool HasLetter(const std::string& text, char letter) {
    for (char c : text)
        if (Lower(c) == letter) return true;
    return false;
}

// Drops every occurrence in either case, so with the letter k both "k2" and "K2k" leave "2".
std::string WithoutLetter(const std::string& text, char letter) {
    std::string out;
    for (char c : text)
        if (Lower(c) != letter) out += c;
    return out;
}

// A whole decimal number, blanks around it and a sign allowed; nothing else.
bool ReadNumber(std::string_view s, std::int64_t& out) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Read as 32 bits although the result is 64, so a number beyond that range is refused rather
    // than cut.
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end test refuses trailing characters: "12a" stops at the a. On failure `out` keeps its
    // old value.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return false;
    out = value;
    return true;
}

// A button's handler runs outside every frame step's guard: a failure in the controller
// (a save that cannot be written) is logged here rather than taking the game down.
std::array<int, 2> CallGame(ReelManage& game, int type) {
    // A failed call reports two zero amounts, so callers that need to know whether it worked look
    // at the game's state afterwards.
    try {
        return game.ProcMenu(type);
    } catch (const std::exception& e) {
        Main::Log("ProcMenu error " + std::to_string(type) + " : " + e.what());
        return {0, 0};
    }
}

}  // namespace

void Menu::Start() {
    // The defaults are set before LoadData, which writes them out as they stand when there is no
    // file yet.
    m_Data.m_nVolume = 100;
    m_Data.m_nRotate = 0;
    LoadData();
    ApplyVolume();
    ApplyRotation(GetEngine().GetScreen(), m_Data.m_nRotate);
}

void Menu::LoadData() {
    DataFolder& folder = DataFolder::Global();
    if (!DataFileExists(folder, MENU_FILE)) {
        SaveData();
        return;
    }
    std::string why;
    if (auto text = ReadDataFile(folder, MENU_FILE)) {
        try {
            // Assigned only once Parse has returned, so a damaged file leaves neither half-read
            // data nor the m_bHasRecord flag behind.
            m_Data = MenuData::Parse(*text);
            m_bHasRecord = true;
            ApplyVolume();
            return;
        } catch (const MenuDataError& e) {
            why = e.what();
        }
    } else {
        why = "it cannot be read";
    }
    // The accounting is the operator's record: a file we cannot read is kept, not replaced.
    m_Data = MenuData{};
    // The new file is written only after the damaged one has been moved to another name, as both
    // would use MENU_FILE.
    if (auto kept = KeepDamagedFile(folder, MENU_FILE)) {
        Main::Log(std::string(MENU_FILE) + " is damaged (" + why + "): kept as " + *kept + ", the menu starts from its defaults");
        SaveData();
    } else {
        // SaveData checks this before it writes the file, so the defaults cannot replace the one
        // left in place. Settings can still go to a recording game, which SaveData tries first.
        m_bSaveBlocked = true;
        Main::Log(std::string(MENU_FILE) + " is damaged (" + why +
                  ") and could not be moved aside: left as it is; the menu starts from its defaults and saves nothing");
    }
}

void Menu::SaveData() {
    // While the game records, only volume and rotation are passed on; the totals are not, and
    // MENU_FILE is not written.
    if (ReelManage* game = Define::GetGame(); game != nullptr && game->Recording()) {
        if (!game->RecordSettings(m_Data.m_nVolume, m_Data.m_nRotate)) Main::Log("menu : the settings could not be saved");
        return;
    }
    if (m_bSaveBlocked) return;
    try {
        DataFolder::Global().WriteText(MENU_FILE, m_Data.ToJson());
    } catch (const FileError& e) {
        // A failed write is only logged; the values stay in m_Data, and the next save tries them
        // again.
        Main::Log(std::string(MENU_FILE) + " : " + e.what());
    }
}

// Turns 1 and 3 lie on their side, so width and height change places: 1280 x 768 instead of 768 x
// 1280. Any value outside 0 to 2 is treated as 3.
void Menu::ApplyRotation(Screen& screen, int rotate) {
    screen.SetAutoRotation(false);
    switch (rotate) {
        case 0:
            screen.SetResolution(Screen::PORTRAIT_W, Screen::PORTRAIT_H, true);
            screen.SetOrientation(Orientation::Portrait);
            break;
        case 1:
            screen.SetResolution(Screen::PORTRAIT_H, Screen::PORTRAIT_W, true);
            screen.SetOrientation(Orientation::LandscapeLeft);
            break;
        case 2:
            screen.SetResolution(Screen::PORTRAIT_W, Screen::PORTRAIT_H, true);
            screen.SetOrientation(Orientation::PortraitUpsideDown);
            break;
        default:
            screen.SetResolution(Screen::PORTRAIT_H, Screen::PORTRAIT_W, true);
            screen.SetOrientation(Orientation::LandscapeRight);
            break;
    }
}

void Menu::Update(float dt) {
    if (m_nPending >= 0) {
        const ReelManage* game = Define::GetGame();
        // With no game there is nothing to wait for, so a parked press runs at once.
        if (game == nullptr || !game->IsPlay()) {
            const int type = m_nPending;
            // Cleared before the call, so that the parked press runs once and not again in the
            // next frame.
            m_nPending = -1;
            if (type == PENDING_PAY_OUT) {
                // The operator may have left the pay-out panel while the reels finished; the
                // parked pay-out is then dropped.
                if (m_State == STATE::PAYOUT) PayOut();
            } else {
                RunMenu(type);
            }
        }
    }
    // The help page, over everything, takes Escape for itself.
    const bool helpOpen = HelpPage::g_Help != nullptr && HelpPage::g_Help->IsOpen();
    if (GetEngine().GetInput().GetKeyDown(Key::Escape) && !helpOpen) Back();
    // Rewritten each frame, so the amounts follow the money while a last spin is still settling.
    if (m_State == STATE::PAYOUT) RefreshPayOut();
    // What follows belongs to the table display alone; a step needed in every frame must stand
    // above this return.
    if (m_nVolState != 1) return;
    m_fVolState += dt;
    if (m_fVolState >= 2.0F) {
        ShowVolume();
        m_nVolState = 0;
    }
}

void Menu::SwitchAutoOff() {
    // The stop button's own way: the spin running finishes, no new one starts.
    if (ReelManage* game = Define::GetGame()) game->OnButton(1);
}

void Menu::OnMenu(int type) {
    ReelManage* game = Define::GetGame();
    if (game != nullptr && game->IsPlay()) {
        // The press waits for the reels to rest, and no new spin starts meanwhile, so the
        // operator never has to catch the moment between two automatic spins.
        SwitchAutoOff();
        // There is one slot, so a later press replaces the one that was waiting.
        m_nPending = type;
        CabinetHint::Show(std::string(Texts::Get(m_State == STATE::NONE ? TXT::HINT_MENU_WAIT : TXT::HINT_BUTTON_WAIT)));
        return;
    }
    RunMenu(type);
}

// Called with the reels at rest, either straight from OnMenu or from Update for a parked press.
// The numbers are the menu's button types.
void Menu::RunMenu(int type) {
    ReelManage* game = Define::GetGame();
    switch (type) {
        case 0:
            // The same button opens and closes: from any open panel it closes the menu instead of
            // going back one step.
            if (m_State != STATE::NONE) {
                SetState(STATE::NONE);
                break;
            }
            SwitchAutoOff();
            // Without an access code object, or with no menu code set, the menu opens without
            // asking.
            SetState(m_pCodes != nullptr && m_pCodes->HasMenuCode() ? STATE::CODE : STATE::MENU);
            break;
        case 1: SetState(STATE::HISTORY); break;
        case 2:
            if (game == nullptr) return;
            SetState(STATE::PAYOUT);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            if (game == nullptr) break;
            {
                // The game changes the bet only on an empty machine; a refusal says why.
                static constexpr std::array<int, 4> BETS = {50, 100, 200, 300};
                // Read before the call, so that it tells what was in the machine when the button
                // was pressed.
                const bool moneyIn = game->m_Prob.m_nCredit != 0 || game->m_Prob.m_Info.m_nGift != 0;
                CallGame(*game, type);
                // Types 3 to 6 stand for bets 50, 100, 200 and 300, so type 5 expects 200. With
                // money in the machine the hint appears even if the bet already has the wanted
                // value.
                if (moneyIn || game->m_Prob.m_Info.m_nBet != BETS[static_cast<std::size_t>(type - 3)])
                    CabinetHint::Show(std::string(Texts::Get(TXT::HINT_BET)));
            }
            break;
        case 7: GetEngine().MoveToBackground(); break;
        case 8: SetState(STATE::SOUND); break;
        default: break;
    }
}

void Menu::OnPayOut(int type) {
    // A press that arrives after the panel has been left must not pay anything out.
    if (m_State != STATE::PAYOUT) return;
    if (type != 0) {
        SetState(STATE::MENU);
        return;
    }
    const ReelManage* game = Define::GetGame();
    if (game != nullptr && game->IsPlay()) {
        SwitchAutoOff();
        // Uses a marker of its own, since this press is no RunMenu type and Update has to check
        // the state again before paying.
        m_nPending = PENDING_PAY_OUT;
        CabinetHint::Show(std::string(Texts::Get(TXT::HINT_BUTTON_WAIT)));
        return;
    }
    PayOut();
}

// The one pay-out call, as the menu has always made it: the game books what it pays out in
// the same step that pays it, and the totals shown follow.
void Menu::PayOut() {
    ReelManage* game = Define::GetGame();
    if (game == nullptr) return;
    // The amounts come back from the call because the credit and gift are expected to be empty
    // afterwards. If the call threw, both are 0 and the money still in the machine makes the
    // result a refusal.
    const std::array<int, 2> taken = CallGame(*game, 2);
    RefreshAccount();
    // A pay-out the machine refused leaves the money where it was.
    const bool refused = game->m_Prob.m_nCredit != 0 || game->m_Prob.m_Info.m_nGift != 0;
    CabinetHint::Show(refused ? std::string(Texts::Get(TXT::PAYOUT_REFUSED))
                              : Texts::Format(TXT::PAYOUT_DONE, {Texts::Grouped(taken[0]), Texts::Grouped(taken[1])}));
    SetState(STATE::MENU);
}

void Menu::RefreshPayOut() {
    const ReelManage* game = Define::GetGame();
    // Without a game both amounts show as 0.
    const std::int64_t credit = game != nullptr ? game->m_Prob.m_nCredit : 0;
    const std::int64_t gift = game != nullptr ? game->m_Prob.m_Info.m_nGift : 0;
    if (m_strPayCredit != nullptr) m_strPayCredit->SetText(Texts::Grouped(credit));
    if (m_strPayGift != nullptr) m_strPayGift->SetText(Texts::Grouped(gift));
}

void Menu::OnCode(int type) {
    if (m_State != STATE::CODE) return;
    // The code is compared before the field is emptied below. A missing code object or field
    // counts as a wrong code.
    const bool right = type == 0 && m_pCodes != nullptr && m_strVolume != nullptr && m_pCodes->IsMenuCode(m_strVolume->Text());
    // What was typed is never kept, shown again or logged.
    if (m_strVolume != nullptr) m_strVolume->SetValueWithoutNotify("");
    if (right) {
        SetState(STATE::MENU);
        return;
    }
    SetState(STATE::NONE);
    // Only type 0 is an attempt; leaving the panel any other way closes it without a log line or
    // hint.
    if (type == 0) {
        Main::Log("menu code refused");
        CabinetHint::Show(std::string(Texts::Get(TXT::CODE_WRONG)));
    }
}

void Menu::OnLanguage(int type) {
    // Type 1 chooses English, and every other value Korean.
    const Lang lang = type == 1 ? Lang::EN : Lang::KO;
    if (m_pCodes != nullptr) {
        m_pCodes->SetLanguage(lang);
    } else {
        Texts::SetLanguage(lang);
    }
    RefreshLanguage();
}

void Menu::RefreshLanguage() {
    // A label's index is taken as its Lang value, so the array must follow the order of that enum.
    for (std::size_t i = 0; i < m_strLanguage.size(); ++i)
        if (m_strLanguage[i] != nullptr)
            m_strLanguage[i]->SetColor(static_cast<Lang>(i) == Texts::Language() ? GREEN : Color::White());
}

void Menu::Back() {
    switch (m_State) {
        case STATE::NONE: break;
        case STATE::MENU: SetState(STATE::NONE); break;
        // Leaves through OnCode, as a cancel does, so that whatever was typed is wiped as well.
        case STATE::CODE: OnCode(1); break;
        case STATE::HISTORY:
            // The history goes back in two steps: from the spins page to the totals, and from the
            // totals to the menu.
            if (m_pHistoryPage != nullptr && m_pHistoryPage->Page() != 0) {
                m_pHistoryPage->ShowTotals();
                break;
            }
            SetState(STATE::MENU);
            break;
        case STATE::SOUND:
        case STATE::PAYOUT: SetState(STATE::MENU); break;
    }
}

void Menu::OnHistory(int type) {
    if (type != 0) {
        SetState(STATE::NONE);
        return;
    }
    // The first two presses show their count, 1 and then 2; the third goes on to clear.
    if (++m_nDeleteCount < 3) {
        CabinetHint::Show(Texts::Format(TXT::HINT_CLEAR, {std::to_string(m_nDeleteCount)}));
        return;
    }
    m_nDeleteCount = 0;
    // The gift stays. The game's ledger keeps the cabinet's meters, which no clear touches, and
    // the totals shown are counted from the clear: one step, so no stop can half-clear them.
    if (ReelManage* game = Define::GetGame(); game != nullptr && game->Recording()) {
        if (!game->ClearTotals()) Main::Log("menu : the totals could not be cleared, the machine cannot record");
    } else {
        // With no game recording, the totals are the menu's own, so it sets them to zero and saves
        // them itself.
        m_Data.m_nInfo1 = m_Data.m_nInfo2 = m_Data.m_nInfo3 = m_Data.m_nInfo4 = 0;
        SaveData();
    }
    RefreshAccount();
    CabinetHint::Show(std::string(Texts::Get(TXT::HINT_CLEARED)));
}

void Menu::OnVolume(int type) {
    if (type >= 1 && type <= 4) {
        // Buttons count from 1 and rotations from 0: button 3 stores 2, the upside-down portrait.
        m_Data.m_nRotate = type - 1;
        RefreshRotate();
    } else if (type == 0) {
        if (m_strVolume != nullptr) {
            // Copied before ShowVolume below overwrites the field with the volume.
            const std::string text = m_strVolume->Text();
            RunTableCommand(text);
            // A plain number is the volume; one with a command letter was a table command.
            std::int64_t n = 0;
            if (ReadNumber(text, n)) {
                // Out-of-range input goes to the nearer end: 250 becomes 100 and -5 becomes 0.
                m_Data.m_nVolume = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, 100));
                ApplyVolume();
            }
        }
        ShowVolume();
    } else {
        // An unknown type neither closes the panel nor saves.
        return;
    }
    SetState(STATE::NONE);
    SaveData();
}

void Menu::RunTableCommand(const std::string& text) {
    if (m_pCodes == nullptr || Define::m_Prob == nullptr) return;
    int type = -1;
    char letter = 0;
    // The current table's letter is tested first. If the text holds both letters, the other one
    // remains after the removal, the number cannot be read and nothing changes.
    if (HasLetter(text, m_pCodes->CurrentTableLetter())) {
        type = 0;
        letter = m_pCodes->CurrentTableLetter();
    } else if (HasLetter(text, m_pCodes->NextTableLetter())) {
        type = 1;
        letter = m_pCodes->NextTableLetter();
    } else {
        return;
    }
    std::int64_t n = 0;
    if (!ReadNumber(WithoutLetter(text, letter), n)) return;
    // Table numbers count from 1; one that names no table changes nothing.
    const std::int64_t index = n - 1;
    // The operator's 3 becomes index 2, and 0 becomes -1, which is refused here.
    if (index < 0 || index > std::numeric_limits<int>::max()) return;
    try {
        Define::m_Prob->SetProbIndex(type, static_cast<int>(index));
    } catch (const std::exception& e) {
        Main::Log(std::string("SetProbIndex error : ") + e.what());
    }
}

void Menu::OnChangeVolume() {
    // The code panel's text is the operator code, never a table command.
    if (m_State == STATE::CODE) return;
    if (m_strVolume == nullptr || m_pCodes == nullptr || Define::m_Prob == nullptr) return;
    if (!HasLetter(m_strVolume->Text(), m_pCodes->ShowTablesLetter())) return;
    const ProbManage::InfoData& info = Define::m_Prob->m_Info;
    // The stored indices count from 0 and are shown from 1, so 2 and 4 appear as "3,5". Adding in
    // 64 bits keeps the largest index from overflowing.
    m_strVolume->SetValueWithoutNotify(std::to_string(std::int64_t{info.m_nFileIndex} + 1) + "," +
                                       std::to_string(std::int64_t{info.m_nNextIndex} + 1));
    m_nVolState = 1;
    // The clock starts at 1 and Update stops it at 2, so the table numbers stay for about one
    // second before the volume returns.
    m_fVolState = 1.0F;
}

void Menu::AddValue(bool credit, int value) {
    std::int32_t& total = credit ? m_Data.m_nInfo1 : m_Data.m_nInfo2;
    total = AddTotal(total, value);
    // The labels are redrawn only while they are seen; SetState refreshes them whenever the panel
    // opens.
    if (m_State == STATE::HISTORY) RefreshAccount();
    // With no game recording them, the books are the menu's own to save.
    if (ReelManage* game = Define::GetGame(); game == nullptr || !game->Recording()) SaveData();
}

// Takes the given values over without saving them. The rotation is stored but not applied to the
// screen here, while the volume takes effect at once.
void Menu::ShowRecord(std::int32_t volume, std::int32_t rotate, const std::array<std::int32_t, 4>& totals) {
    m_Data.m_nVolume = volume;
    m_Data.m_nRotate = rotate;
    m_Data.m_nInfo1 = totals[0];
    m_Data.m_nInfo2 = totals[1];
    m_Data.m_nInfo3 = totals[2];
    m_Data.m_nInfo4 = totals[3];
    ApplyVolume();
    if (m_State == STATE::HISTORY) RefreshAccount();
}

void Menu::SetState(STATE state) {
    auto show = [](GameObject* panel, bool on) {
        if (panel != nullptr) panel->SetActive(on);
    };
    // The field belongs to the sound panel and lends itself to the code panel.
    auto field = [this](bool on) {
        if (m_strVolume != nullptr) m_strVolume->Object().SetActive(on);
    };
    if (m_State == STATE::SOUND && state == STATE::NONE) {
        show(m_objSound, false);
        show(m_objMenu, false);
        field(false);
        m_State = STATE::NONE;
        return;
    }
    // The old panel has to be hidden while m_State still names it, which is why the new state is
    // stored only after these tests.
    if (m_State == STATE::HISTORY) show(m_objAccount, false);
    if (m_State == STATE::MENU) show(m_objMenu, false);
    if (m_State == STATE::SOUND) show(m_objSound, false);
    if (m_State == STATE::PAYOUT) show(m_objPayOut, false);
    if (m_State == STATE::CODE) show(m_objCode, false);
    m_State = state;
    field(state == STATE::SOUND || state == STATE::CODE);
    switch (state) {
        case STATE::NONE: show(m_objMenu, false); break;
        case STATE::MENU: show(m_objMenu, true); break;
        case STATE::HISTORY:
            show(m_objAccount, true);
            RefreshAccount();
            break;
        case STATE::SOUND:
            show(m_objSound, true);
            // The field may still be blank from the code panel, so the volume is written into it
            // again on each opening.
            ShowVolume();
            RefreshRotate();
            RefreshLanguage();
            break;
        case STATE::PAYOUT:
            show(m_objPayOut, true);
            RefreshPayOut();
            break;
        case STATE::CODE:
            show(m_objCode, true);
            // Empties the field so that the volume left in it does not stand where the code is
            // typed.
            if (m_strVolume != nullptr) m_strVolume->SetValueWithoutNotify("");
            break;
    }
}

void Menu::RefreshAccount() {
    const std::int32_t totals[4] = {m_Data.m_nInfo1, m_Data.m_nInfo2, m_Data.m_nInfo3, m_Data.m_nInfo4};
    // Label i shows total i, so there must be no more than four labels; a missing one is skipped.
    for (std::size_t i = 0; i < m_strAccount.size(); ++i)
        if (m_strAccount[i] != nullptr) m_strAccount[i]->SetText(std::to_string(totals[i]));
}

void Menu::RefreshRotate() {
    // A label's index is the stored rotation, 0 to 3, not the button number.
    for (std::size_t i = 0; i < m_strRotate.size(); ++i)
        if (m_strRotate[i] != nullptr)
            m_strRotate[i]->SetColor(static_cast<int>(i) == m_Data.m_nRotate ? GREEN : Color::White());
}

void Menu::SetVolume(int percent) {
    m_Data.m_nVolume = std::clamp(percent, 0, 100);
    ApplyVolume();
    ShowVolume();
    SaveData();
}

void Menu::ApplyVolume() {
    // A volume from an older or edited file that lies outside 0 .. 100 plays as the nearer end.
    m_Data.m_nVolume = std::clamp(m_Data.m_nVolume, 0, 100);
    // The limited value has already gone back into m_Data, so the next save stores it too, even
    // when there is no sound object to play it.
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->SetVolume(m_Data.m_nVolume);
}

void Menu::ShowVolume() {
    if (m_strVolume != nullptr) m_strVolume->SetValueWithoutNotify(std::to_string(m_Data.m_nVolume));
}

}  // namespace coral
