#pragma once
// The life of a series creature (jellyfish, turtle, shark, whale, gold whale): the caller's
// start plays one wave, then the creature plays a drawn number of follow-up waves by itself,
// each after a pause. The creature says what its waves look like; this class says when they
// come and go, so every creature counts, pauses and logs alike.
#include <span>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "preview/MoveAni.h"
#include "preview/PrevRules.h"

namespace coral {

class GameObject;

class PrevSeries : public Component {
public:
    // No wave on screen and none to come.
    bool IsOver() const { return !m_bPlay && m_nLastCount <= 0; }
    // Moves the wave on screen, or counts down the pause before the next one.
    void FrameMove(float time);
    // Takes the wave off the screen; the last wave of a series also closes the series.
    void End();

    bool m_bPlay = false;
    PrevScreen m_rcScreen = PrevScreenRect();
    int m_nLastCount = 0;
    float m_tmEvent = 0.0F;
    float m_tmNextEvent = 0.0F;

    // The file of the creature's art that could not be loaded ("" when all is there): such a
    // creature is skipped, with one line to say so, rather than swum invisibly.
    std::string m_strMissing;
    bool m_bMissingTold = false;

    // What the headless summary reports: series started by a caller, and waves in all.
    int m_nSeriesPlayed = 0;
    int m_nWavesPlayed = 0;

protected:
    PrevSeries(std::string_view beginText, std::string_view endText) : m_strBegin(beginText), m_strEnd(endText) {}

    void Update(float dt) override { FrameMove(dt); }

    // A wave after the caller's or the pause's Begin has checked that none is on screen.
    void BeginWave(bool real);
    void ProcEnd();

    virtual int DrawFollowUps(bool real) = 0;  // at a series' first wave
    virtual int DrawPause() = 0;               // whole seconds before a follow-up
    virtual void OnSeriesStart() {}
    virtual void Spawn() = 0;                 // the wave's sound and its creatures
    virtual bool MoveWave(float time) = 0;    // true once every creature has arrived
    virtual void ClearWave() = 0;             // copies destroyed, or sharks hidden
    virtual void BeginFollowUp() = 0;         // Begin with the series' own flag

    float XMin() const { return m_rcScreen.xMin; }
    float XMax() const { return m_rcScreen.xMax; }
    float YMin() const { return m_rcScreen.yMin; }
    float YMax() const { return m_rcScreen.yMax; }

private:
    std::string_view m_strBegin;
    std::string_view m_strEnd;
};

// A shown copy of a hidden template at the top level of its scene; nullptr without a template.
GameObject* PrevCopy(const GameObject* templ);
// Destroys the copies and forgets them.
void PrevDestroy(std::span<GameObject*> copies);
// Moves every mover by `time` and puts its copy (where there is one) at its point; true when
// all have arrived. Movers of slots outside the wave have arrived long ago and stay put.
bool PrevMove(std::span<GameObject*> copies, std::span<MoveAni> moves, float time);
// False, after one log line naming the file the first time, for a creature that cannot be shown.
bool PrevCanShow(std::string_view what, const std::string& missing, bool& told);
// Sets the playing speed of the copy's animation, if it has one.
void PrevAnimSpeed(GameObject& copy, float speed);
// A one-shot on the sound channel; silent while the scene has no sound manager.
void PrevSound(int index);

}  // namespace coral
