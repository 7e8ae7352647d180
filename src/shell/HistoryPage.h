#pragma once
// The history panel's second page: the last ten spins of the game recall, newest on top, each
// with its time, bet, hand, final layout drawn small, points paid and the gift after. A page
// button on the panel turns between the accounting's totals and this page; the panel always
// opens on the totals.
#include <array>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "reels/SpinRecall.h"
#include "rules/Define.h"

namespace coral {

class GameObject;
class Label;
class Scene;
class SceneParts;
class Sprite;
class SpriteRenderer;

class HistoryPage : public Component {
public:
    static constexpr int ROWS = 10;

    struct Row {
        GameObject* obj = nullptr;
        Label* time = nullptr;
        Label* bet = nullptr;
        Label* hand = nullptr;
        Label* point = nullptr;
        Label* gift = nullptr;
        GameObject* reels = nullptr;
        std::array<SpriteRenderer*, Define::REEL_COUNT * Define::LINE_COUNT> sym{};  // reel by reel, top row first
    };

    // The page button.
    void OnPage();
    int Page() const { return m_nPage; }
    // Writes the recall's last spins into the rows.
    void Refresh();

    static std::string TimeText(std::int32_t secondsOfDay);
    static std::string HandText(std::int32_t type);

    GameObject* m_objAccount = nullptr;   // the history panel
    // The totals' clear button: it is there only while the totals are.
    GameObject* m_objClear = nullptr;
    GameObject* m_objRecent = nullptr;    // this page
    std::array<GameObject*, 8> m_objTotals{};  // the totals' names and values
    Label* m_strTitle = nullptr;
    Label* m_strButton = nullptr;
    std::array<Row, ROWS> m_Rows{};
    std::array<std::shared_ptr<Sprite>, Define::REEL_SYMBOL_COUNT> m_spSymbol{};

protected:
    void Update(float dt) override;

private:
    void ShowPage(int page);

    int m_nPage = 0;
    bool m_bShown = false;
    SpinRecall::Data m_stShown;  // what the rows show now
};

// Builds the page into the history panel "Menu/Account" made by the shell's table.
void BuildHistoryPage(Scene& scene, SceneParts& parts);

}  // namespace coral
