#pragma once
// The cabinet's service panel. It keeps the operator's accounting (credit put in, winnings
// paid into the gift, credit and gift paid out), pays out, sets the bet while the machine is
// empty, sets the screen rotation, sends the game to the background, and takes the hidden
// table commands in the sound panel's field. Settings and totals live in menu.json and are
// written after every change.
// It never holds the operator up during automatic play: opening it switches automatic play
// off, and a press made while the last spin finishes is carried out as soon as the reels rest.
// The pay-out shows what it will pay and waits for a second press; an operator code, when
// settings.json sets one, is asked for in the panel's field before the menu opens.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace coral {

class AccessCodes;
class DataFolder;
class GameObject;
class HistoryPage;
class InputField;
class Label;
class Screen;

class MenuDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Menu : public Component {
public:
    // PAYOUT: the pay-out's confirmation; CODE: the operator code asked before the menu opens.
    enum class STATE { NONE = 0, MENU = 1, HISTORY = 2, SOUND = 3, PAYOUT = 4, CODE = 5 };

    // The record of menu.json: its members by these names, in this order.
    struct MenuData {
        std::int32_t m_nVolume = 100;
        std::int32_t m_nRotate = 0;
        std::int32_t m_nInfo1 = 0;  // credit put in
        std::int32_t m_nInfo2 = 0;  // winnings added to the gift
        std::int32_t m_nInfo3 = 0;  // credit paid out
        std::int32_t m_nInfo4 = 0;  // gift paid out

        // Compact JSON, plain ASCII.
        std::string ToJson() const;
        // The file's bytes, read as ASCII; a member left out reads as 0. Throws MenuDataError
        // when the text is no JSON object or a member is no 32-bit integer.
        static MenuData Parse(std::string_view text);
        friend bool operator==(const MenuData&, const MenuData&) = default;
    };

    static constexpr const char* MENU_FILE = "menu.json";

    // Panel buttons.
    void OnMenu(int type);
    void OnHistory(int type);
    void OnVolume(int type);
    // The confirmation: 0 pays out, 1 goes back to the menu.
    void OnPayOut(int type);
    // The code panel: 0 tries the typed code, 1 gives up.
    void OnCode(int type);
    // The sound panel's language buttons: 0 Korean, 1 English.
    void OnLanguage(int type);
    // Escape, or a phone's Back: closes what is open, one level at a time.
    void Back();
    // The press kept until the running spin is over (-1 when none).
    int Pending() const { return m_nPending; }
    static constexpr int PENDING_PAY_OUT = 100;
    // The field's text changed.
    void OnChangeVolume();

    // A movement on its way into the books, shown at once: credit inserted, or winnings into
    // the gift. The game's ledger records it; the menu only shows it.
    void AddValue(bool credit, int value);
    // menu.json was read whole at the start (not missing, not damaged).
    bool HasRecord() const { return m_bHasRecord; }
    // The record the game's ledger holds: the menu shows it from now on.
    void ShowRecord(std::int32_t volume, std::int32_t rotate, const std::array<std::int32_t, 4>& totals);
    bool IsOpen() const { return m_State != STATE::NONE; }
    void SetState(STATE state);
    // The settings reach the disk: through the game's ledger, which writes menu.json with the
    // books it holds, or, with no game running, straight to menu.json. A failure is logged.
    void SaveData();
    // The operator's volume, 0 .. 100 (beyond either end, that end): kept in menu.json and
    // applied to every sound at once.
    void SetVolume(int percent);

    // Rotation 0 .. 3 (any other value is 3) on the screen.
    static void ApplyRotation(Screen& screen, int rotate);

    GameObject* m_objMenu = nullptr;
    GameObject* m_objAccount = nullptr;
    GameObject* m_objSound = nullptr;
    std::array<Label*, 4> m_strAccount{};
    std::array<Label*, 4> m_strRotate{};
    InputField* m_strVolume = nullptr;
    GameObject* m_objPayOut = nullptr;
    GameObject* m_objCode = nullptr;
    Label* m_strPayCredit = nullptr;
    Label* m_strPayGift = nullptr;
    std::array<Label*, 2> m_strLanguage{};
    // The recent-games page inside the history panel: Escape turns it back first.
    HistoryPage* m_pHistoryPage = nullptr;
    STATE m_State = STATE::NONE;
    MenuData m_Data;
    std::int32_t m_nDeleteCount = 0;
    std::int32_t m_nVolState = 0;
    float m_fVolState = 0.0F;

    // The command letters, the menu code and the language; set in the scene.
    AccessCodes* m_pCodes = nullptr;

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void LoadData();
    void RefreshAccount();
    void RefreshRotate();
    void ShowVolume();
    void ApplyVolume();
    void RunTableCommand(const std::string& text);
    // A menu button, once the reels rest.
    void RunMenu(int type);
    void PayOut();
    void RefreshPayOut();
    void RefreshLanguage();
    void SwitchAutoOff();
    int m_nPending = -1;

    // A damaged menu.json that could not be moved aside stays as it is: the menu then keeps
    // its books in memory only, rather than write over the operator's record.
    bool m_bSaveBlocked = false;
    bool m_bHasRecord = false;
};

}  // namespace coral
