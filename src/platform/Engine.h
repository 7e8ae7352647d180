#pragma once
// The engine: the current scene and the ones that can be loaded by name, the frame loop,
// time and time scale, and the services a component reaches through GetEngine(): input,
// screen, resources, audio and the host.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Backend.h"
#include "platform/DrawCommands.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace coral {

class AudioOutput;

// Extra work a scene builder hands out; the loader runs one step per frame.
class SceneLoadSteps {
public:
    void Add(std::function<void()> step) { m_listSteps.push_back(std::move(step)); }

private:
    friend class Engine;
    std::vector<std::function<void()>> m_listSteps;
};

// A scene loading in the background: progress 0 .. 1, done when it is ready to take over.
class SceneLoad {
public:
    float Progress() const { return m_fProgress; }
    bool IsDone() const { return m_bDone; }
    const std::string& SceneName() const { return m_strName; }

private:
    friend class Engine;
    std::string m_strName;
    std::unique_ptr<Scene> m_upScene;
    SceneLoadSteps m_Steps;
    std::size_t m_nNext = 0;
    // The images are made ready in the last steps, a few per frame.
    std::vector<SpriteUse> m_listPrepare;
    std::size_t m_nPrepareSteps = 0;
    std::size_t m_nPrepared = 0;
    bool m_bBuilt = false;
    float m_fProgress = 0.0F;
    bool m_bDone = false;
};

class Engine {
public:
    using SceneBuilder = std::function<void(Scene&, SceneLoadSteps&)>;

    explicit Engine(Backend& backend, AssetFolder& assets = AssetFolder::Global());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Builds the scene now; it becomes current at once, or at the end of the frame when
    // asked from inside one. False for an unknown name.
    bool LoadScene(std::string_view name);
    // Builds the scene over the coming frames; nullptr for an unknown name.
    std::shared_ptr<const SceneLoad> LoadSceneAsync(std::string_view name);
    Scene* CurrentScene() const { return m_upScene.get(); }

    // One frame of `unscaledDt` seconds: button events, the scene's frame, the loader.
    void Tick(float unscaledDt);
    // One pass of the frame loop: the screen's changes, the events, a frame of the back end's
    // frame time, the drawing. False, with no frame run, once the game is quitting. For hosts
    // whose own loop calls the game, as a browser's frame callback does.
    bool Step();
    // The frame loop: events, frame, drawing, until a quit or `seconds` of game time
    // of frame time (< 0: no limit; time scale aside, so it always ends). Returns the frames run.
    std::uint64_t Run(double seconds = -1.0);

    float TimeScale() const { return m_fTimeScale; }
    void SetTimeScale(float scale) { m_fTimeScale = scale < 0.0F ? 0.0F : scale; }
    float DeltaTime() const { return m_fDelta; }
    float UnscaledDeltaTime() const { return m_fUnscaledDelta; }
    double GameTime() const { return m_dGameTime; }      // scaled seconds since start
    double UnscaledTime() const { return m_dUnscaledTime; }
    std::uint64_t FrameCount() const { return m_nFrames; }

    Input& GetInput() { return m_Input; }
    Screen& GetScreen() { return m_Screen; }
    Resources& GetResources() { return m_Resources; }
    AudioOutput* Audio() const { return m_pBackend->Audio(); }
    Backend& GetBackend() const { return *m_pBackend; }
    // The current scene as draw commands for a back end showing the layout at `viewport`;
    // valid until the next call.
    const DrawFrame& MakeDrawFrame(const Letterbox& viewport);

    // A quit request from the window or the system. The handler may cancel it (it returns
    // true); without one, or when it does not, the loop ends after this frame.
    void SetQuitHandler(std::function<bool()> handler) { m_fnQuit = std::move(handler); }
    void RequestQuit();
    bool Quitting() const { return m_bQuit; }
    void MoveToBackground() { m_pBackend->MoveToBackground(); }

private:
    void DispatchPointer();
    void StepLoader();
    // A scene loading in the background has been built and waits for its images.
    bool MakingImages() const;
    void SwapScene(std::unique_ptr<Scene> next);

    Backend* m_pBackend;
    Input m_Input;
    Screen m_Screen;
    Resources m_Resources;
    std::map<std::string, SceneBuilder, std::less<>> m_mapBuilders;
    std::unique_ptr<Scene> m_upScene;
    std::unique_ptr<Scene> m_upNextScene;
    std::shared_ptr<SceneLoad> m_spLoading;
    std::function<bool()> m_fnQuit;
    DrawFrame m_Frame;  // kept so that its storage serves every frame
    const void* m_pPressed = nullptr;  // the button under the pointer when it went down
    const void* m_pFocused = nullptr;  // the input field taking the typing
    float m_fTimeScale = 1.0F;
    float m_fDelta = 0.0F;
    float m_fUnscaledDelta = 0.0F;
    double m_dGameTime = 0.0;
    double m_dUnscaledTime = 0.0;
    std::uint64_t m_nFrames = 0;
    unsigned m_nScreenApplied = 0;  // the Screen revision the back end last applied
    bool m_bInTick = false;
    bool m_bQuit = false;
};

}  // namespace coral
