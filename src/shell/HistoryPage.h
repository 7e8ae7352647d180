#pragma once
// The history panel's second page: every spin the game recall holds, ten at a time, newest on
// top, each with its time, bet, hand, final layout drawn small enough to fit and large enough
// to read, points paid and the gift after. A page button on the panel turns between the
// accounting's totals and this page, two more turn its pages; the panel always opens on the
// totals. The page stands on a taller backdrop of its own, over the totals' panel.
#include <array>
#include <memory>
#include <string>
#include <vector>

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
    void ShowTotals() { ShowPage(0); }
    int Page() const { return m_nPage; }
    // Newer (-1) or older (+1) spins; the first sheet holds the newest ten.
    void OnSheet(int step);
    int Sheet() const { return m_nSheet; }
    int SheetCount() const;
    // Writes the recall's last spins into the rows.
    void Refresh();

    static std::string TimeText(std::int32_t secondsOfDay);
    static std::string HandText(std::int32_t type);

    GameObject* m_objAccount = nullptr;   // the history panel
    // The totals' clear button: it is there only while the totals are.
    GameObject* m_objClear = nullptr;
    GameObject* m_objRecent = nullptr;    // this page
    std::array<GameObject*, 8> m_objTotals{};  // the totals' names and values
    std::vector<GameObject*> m_listTotalsPanel;  // the totals' title and buttons
    SpriteRenderer* m_sprPanel = nullptr;        // the totals' backdrop
    Label* m_strTitle = nullptr;
    Label* m_strButton = nullptr;
    Label* m_strSheet = nullptr;  // "3 / 10"
    Label* m_strEmpty = nullptr;
    std::array<Row, ROWS> m_Rows{};
    std::array<std::shared_ptr<Sprite>, Define::REEL_SYMBOL_COUNT> m_spSymbol{};

protected:
    void Update(float dt) override;

private:
    void ShowPage(int page);

    int m_nPage = 0;
    int m_nSheet = 0;
    int m_nLang = -1;  // the language the rows were written in
    bool m_bShown = false;
    SpinRecall::Data m_stShown;  // what the rows show now
};

// Builds the page into the history panel "Menu/Account" made by the shell's table.
void BuildHistoryPage(Scene& scene, SceneParts& parts);

}  // namespace coral
