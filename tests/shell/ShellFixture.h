#pragma once
// A headless engine whose data folder is a fresh temporary one, and a scene "Test" holding the
// shell's part of the game scene (camera, application object, log panel, menu), optionally
// with more built beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/ShellScene.h"

namespace coral::test {

namespace fs = std::filesystem;

// The game's data folder points at a new empty folder for the life of the object.
class TempDataFolder {
public:
    TempDataFolder() : m_Prev(DataFolder::Global().Root()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_Path = fs::temp_directory_path() / ("coral-shell-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
        DataFolder::SetGlobalRoot(m_Path);
    }
    ~TempDataFolder() {
        DataFolder::SetGlobalRoot(m_Prev);
        std::error_code ec;
        fs::remove_all(m_Path, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const fs::path& Path() const { return m_Path; }
    DataFolder& Folder() const { return DataFolder::Global(); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_Path / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(m_Path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Has(const std::string& name) const { return fs::exists(m_Path / name); }

private:
    fs::path m_Prev;
    fs::path m_Path;
};

class ShellFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0F / 60.0F;

    ShellFixture() {
        Main::ClearLog();
        Main::SetLogging(true);
        engine.RegisterScene("Test", [this](Scene& s, SceneLoadSteps&) {
            // UI taps land where the world is at the camera's rest, as in the game scene.
            s.SetUiOrigin(Vec2{0.0F, -40.0F});
            BuildShellPart(s, parts);
            if (more) more(s, parts);
        });
    }
    ~ShellFixture() override { Main::ClearLog(); }

    // Builds the scene and runs its first frame, so every start step has run.
    Scene& Start(std::function<void(Scene&, SceneParts&)> extra = {}) {
        more = std::move(extra);
        engine.LoadScene("Test");
        Frames(1);
        return *engine.CurrentScene();
    }
    void Frames(int n, float dt = DT) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }
    Menu& TheMenu() const { return *parts.Get("Menu").GetComponent<Menu>(); }
    Main& TheMain() const { return *parts.Get("Main").GetComponent<Main>(); }
    // A tap at a point of the scene's UI (world units at the camera's rest).
    void Tap(Vec2 world) {
        const Vec2 logical{world.x + 384.0F, 600.0F - world.y};
        engine.GetInput().PointerDown(logical);
        Frames(1);
        engine.GetInput().PointerUp(logical);
        Frames(1);
    }

    TempDataFolder data;  // before the engine: the scene's last saves land in it
    HeadlessBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
    SceneParts parts;
    std::function<void(Scene&, SceneParts&)> more;
};

}  // namespace coral::test
