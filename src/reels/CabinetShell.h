#pragma once
// What the spin controller asks of the shell around it (the operator menu, the application
// object). The controller sits below the shell and never includes it: the shell fills this in.
#include <array>
#include <cstdint>
#include <optional>

namespace coral {

class CabinetShell {
public:
    // menu.json's record: volume, rotation and the four totals (credit in, winnings, credit out,
    // gift out).
    struct MenuRecord {
        std::int32_t nVolume = 100;
        std::int32_t nRotate = 0;
        std::array<std::int32_t, 4> nTotals{};
    };

    virtual ~CabinetShell() = default;
    virtual bool IsMenuOpen() const { return false; }
    virtual void ShakeCamera(float seconds) { (void)seconds; }
    virtual bool IsLogShown() const { return false; }
    // What the menu read from menu.json at its start; nothing when it had no record to read.
    virtual std::optional<MenuRecord> LoadedMenu() const { return std::nullopt; }
    // The record the menu shows from now on.
    virtual void ShowMenu(const MenuRecord& record) { (void)record; }
    // A movement on its way into the books, shown at once: 0 winnings, 1 credit inserted.
    virtual void AddValue(int type, int value) {
        (void)type;
        (void)value;
    }

    // The running game's shell; one that does nothing while there is none.
    static CabinetShell& Get();
};

}  // namespace coral
