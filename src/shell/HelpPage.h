#pragma once
// The paytable and help page, opened by its own button on the cabinet and closed by a tap,
// Escape or a phone's Back. Its first sheet lists what every hand pays on the middle line and
// on the top and bottom lines, read from the line evaluation's own point tables; its second
// says what credit, gift and bet are and what night, the creatures, thunder and the submarine
// mean. It stands over the whole cabinet, menu panels included.
#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "rules/Define.h"

namespace coral {

class GameObject;
class Label;
class LocalText;
class Scene;
class SceneParts;

class HelpPage : public Component {
public:
    // One hand of the paytable: points on the middle line and on the top or bottom line;
    // 0 where that hand does not pay.
    struct Pay {
        int nMiddle = 0;
        int nSide = 0;
    };
    struct SymbolRow {
        int nSymbol = 0;
        Pay four;
        Pay three;
    };
    static std::array<SymbolRow, Define::REEL_SYMBOL_COUNT> SymbolRows();
    static Pay MongPair();
    static Pay MongSingle();
    // "20,000 / 10,000", or a dash for a hand that does not pay.
    static std::string PayText(const Pay& pay);

    static inline HelpPage* g_Help = nullptr;

    void Open();
    void Close();
    bool IsOpen() const;
    // The page button: the paytable or how to play.
    void OnSheet();
    int Sheet() const { return m_nSheet; }

    GameObject* m_objPage = nullptr;
    std::array<GameObject*, 2> m_objSheet{};
    // What the paytable shows, per symbol: four of a kind, three of a kind; then the two
    // sea-squirt hands.
    std::array<Label*, Define::REEL_SYMBOL_COUNT> m_strFour{};
    std::array<Label*, Define::REEL_SYMBOL_COUNT> m_strThree{};
    Label* m_strMongPair = nullptr;
    Label* m_strMongSingle = nullptr;
    LocalText* m_pSheetText = nullptr;  // the sheet button's words follow the sheet

protected:
    void Awake() override { g_Help = this; }
    void Update(float dt) override;
    void OnDestroy() override {
        if (g_Help == this) g_Help = nullptr;
    }

private:
    void ShowSheet(int sheet);
    int m_nSheet = 0;
};

// Builds the page and its cabinet button.
void BuildHelpPage(Scene& scene, SceneParts& parts);

}  // namespace coral
