/*
 * Runs a creature's series, driven by FrameMove, with m_bPlay and m_nLastCount as its state. While
 * a wave is on, MoveWave is asked each frame whether it is through; ProcEnd then clears it and,
 * with follow-ups left, sets a pause that leads through BeginFollowUp back to BeginWave. The free
 * functions copy, move and destroy the creatures.
 */
#include "preview/PrevSeries.h"

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "preview/SeriesRules.h"
#include "reward/SoundManage.h"
#include "platform/LogPanel.h"

namespace coral {

void PrevSeries::FrameMove(float time) {
    if (m_bPlay) {
        if (MoveWave(time)) ProcEnd();
    } else if (m_nLastCount > 0) {
        m_tmEvent += time;
        if (SeriesRules::PauseOver(m_tmEvent, m_tmNextEvent)) BeginFollowUp();
    }
}

bool PrevCanShow(std::string_view what, const std::string& missing, bool& told) {
    if (missing.empty()) return true;
    // "거북이 시작" names the creature as its series' first line does.
    constexpr std::string_view BEGIN = " 시작";
    if (what.size() > BEGIN.size() && what.substr(what.size() - BEGIN.size()) == BEGIN) what.remove_suffix(BEGIN.size());
    if (!told) LogPanel::Log(std::string(what) + " 생략: " + missing + " 을(를) 읽을 수 없음");
    told = true;
    return false;
}

void PrevSeries::BeginWave(bool real) {
    if (!PrevCanShow(m_strBegin, m_strMissing, m_bMissingTold)) {
        // With waves still counted, FrameMove would try again and again and IsOver would stay
        // false.
        m_nLastCount = 0;
        return;
    }
    m_bPlay = true;
    // A wave is counted off as it starts: a draw of 2 gives three waves, with the count at 2, 1
    // and 0.
    if (m_nLastCount > 0) {
        --m_nLastCount;
    } else {
        LogPanel::Log(m_strBegin);
        m_nLastCount = DrawFollowUps(real);
        ++m_nSeriesPlayed;
        OnSeriesStart();
    }
    ++m_nWavesPlayed;
    Spawn();
}

void PrevSeries::ProcEnd() {
    End();
    if (m_nLastCount > 0) {
        m_tmEvent = 0.0F;
        // A drawn pause of 0 ends in the next frame whose time is above 0.
        m_tmNextEvent = static_cast<float>(DrawPause());
    }
}

void PrevSeries::End() {
    m_bPlay = false;
    // The count already fell to 0 when the last wave began.
    if (m_nLastCount <= 0) LogPanel::Log(m_strEnd);
    ClearWave();
    // A wave's copies are the only users of some of its art once they are gone.
    GetEngine().GetResources().UnloadUnused();
}

GameObject* PrevCopy(const GameObject* templ) {
    if (templ == nullptr) return nullptr;
    GameObject& copy = templ->GetScene().Instantiate(*templ);
    copy.SetActive(true);
    return &copy;
}

void PrevDestroy(std::span<GameObject*> copies) {
    // Taken by reference, so the caller's own slots become null.
    for (GameObject*& copy : copies) {
        if (copy != nullptr) copy->GetScene().Destroy(*copy);
        copy = nullptr;
    }
}

bool PrevMove(std::span<GameObject*> copies, std::span<MoveAni> moves, float time) {
    bool arrived = true;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        moves[i].Update(time);
        if (i < copies.size() && copies[i] != nullptr) copies[i]->SetLocalPosition(moves[i].GetValue());
        // Update stands outside this test, so movers behind an unfinished one still move.
        arrived = arrived && moves[i].IsOver();
    }
    return arrived;
}

void PrevAnimSpeed(GameObject& copy, float speed) {
    if (auto* anim = copy.GetComponent<Animator>()) anim->SetSpeed(speed);
}

void PrevSound(int index) {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(index, false);
}

}  // namespace coral
