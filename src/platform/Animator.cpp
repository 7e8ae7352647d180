/*
 * Advances one state's clip over time and writes its sampled tracks onto the object and its
 * children. Each frame Animate adds to the elapsed time, Pose writes the values through cached
 * lookups, and FireEvents then calls the handler for the keys that step passed. Play,
 * SetController and OnEnable start a state through Restart, which clears the posed clip; the next
 * Pose takes that as its cue to call Settle, which restores what the new clip leaves alone.
 * SetActive and the event handler can call back into this object, so state is checked again after
 * them.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/Timer.h"

namespace coral {

namespace {
// Frame times add up in floats; a key that lands on a frame boundary is taken as reached
// in that frame rather than one later.
constexpr double KEY_SLACK = 1e-5;
}  // namespace

// Clearing m_pPosedClip makes the next Pose settle and write even when the same clip starts over.
// The new play number is how FireEvents notices that a handler began another play.
void Animator::Restart(int state) {
    m_nState = state;
    m_dElapsed = 0.0;
    m_bFresh = true;
    m_pPosedClip = nullptr;
    ++m_nPlays;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_spController = std::move(controller);
    Restart(m_spController ? m_spController->DefaultState() : -1);
    m_bPlayRequested = true;
    // Without a clip ApplyPose never reaches Settle, so what the old controller's clips wrote is
    // put back here.
    if (Attached() && (!m_spController || m_spController->Clip(m_nState) == nullptr)) Settle(nullptr);
    ApplyPose();
}

void Animator::Play(std::string_view state) {
    if (!m_spController) return;
    const int s = m_spController->FindState(state);
    if (s < 0) {
        std::fprintf(stderr, "animation state '%.*s' not found on %s\n", static_cast<int>(state.size()), state.data(),
                     Attached() ? Object().Name().c_str() : "?");
        return;
    }
    // Nothing is written to the objects yet: the new state first shows at the next Animate or
    // ApplyPose, unlike SetController, which poses at once.
    Restart(s);
    m_bPlayRequested = true;
}

// Not wrapped for looping clips: 5 s into a 2 s clip gives 2.5. A clip without length jumps from 0
// to 1 as soon as any time has been played.
float Animator::NormalizedTime() const {
    if (!m_spController) return 0.0F;
    const AnimationClip* clip = m_spController->Clip(m_nState);
    if (clip == nullptr) return 0.0F;
    if (clip->Length() <= 0.0F) return m_dElapsed > 0.0 ? 1.0F : 0.0F;
    return static_cast<float>(m_dElapsed / clip->Length());
}

bool Animator::HasPlayed(double share) const {
    if (!m_spController) return false;
    const AnimationClip* clip = m_spController->Clip(m_nState);
    if (clip == nullptr) return false;
    if (clip->Length() <= 0.0F) return m_dElapsed > 0.0;
    // Compared in seconds and in double: a share of 0.5 of a 2 s clip is reached at 1 s.
    return TimePassed(m_dElapsed, share * clip->Length());
}

std::string_view Animator::CurrentStateName() const {
    return m_spController ? std::string_view(m_spController->StateName(m_nState)) : std::string_view{};
}

// The flag is spent by one show: a Play made while hidden survives it, and the show after that
// starts the default state again.
void Animator::OnEnable() {
    if (!m_bPlayRequested && m_spController) Restart(m_spController->DefaultState());
    m_bPlayRequested = false;
}

void Animator::Animate(float dt) {
    // Once a frame has run, the request is used up; left set, a Play made while visible would
    // suppress the restart at a later hide and show.
    m_bPlayRequested = false;
    if (!m_spController) return;
    const AnimationClip* clip = m_spController->Clip(m_nState);
    if (clip == nullptr) return;
    const double before = m_dElapsed;
    m_dElapsed += static_cast<double>(dt) * m_fSpeed;
    // A negative speed runs the clip backwards only as far as its start, where it stays.
    if (m_dElapsed < 0.0) m_dElapsed = 0.0;
    Pose(*clip, false);
    // Events belong to forward play only. A step of zero also leaves m_bFresh set, so a key at 0
    // still waits for the first real step.
    if (!(m_dElapsed > before)) return;
    // Copied and cleared before any handler runs: a handler that calls Play sets m_bFresh for the
    // new play, and clearing it afterwards would lose that play's key at 0.
    const bool fresh = m_bFresh;
    m_bFresh = false;
    if (m_fnEvent && !clip->Events().empty()) FireEvents(*clip, before, m_dElapsed, fresh);
}

// Passes `always`, so the values are written even where Pose would skip them as unchanged, for
// example over what game code has set since.
void Animator::ApplyPose() {
    if (!m_spController || !Attached()) return;
    if (const AnimationClip* clip = m_spController->Clip(m_nState)) Pose(*clip, true);
}

void Animator::Rebind(const AnimationClip& clip, std::uint64_t revision) {
    m_pBoundClip = &clip;
    m_nBoundRevision = revision;
    GameObject& self = Object();
    auto lookUp = [](GameObject* target) {
        Binding b;
        b.pTarget = target;
        if (target == nullptr) return b;
        b.pRenderer = target->GetComponent<Renderer>();
        b.pSprite = target->GetComponent<SpriteRenderer>();
        return b;
    };
    // The object's own binding does not depend on the clip, so a change of clip alone reuses it;
    // only a new structure revision looks it up again.
    if (!m_bSelfBound || m_nSelfRevision != revision) {
        m_Self = lookUp(&self);
        m_nSelfRevision = revision;
        m_bSelfBound = true;
    }
    m_listBind.resize(clip.Tracks().size());
    for (std::size_t i = 0; i < clip.Tracks().size(); ++i) {
        const AnimTrack& track = clip.Tracks()[i];
        // Entry i belongs to track i, and Pose walks both lists in step. A path that finds nothing
        // therefore keeps its place with a null target, which Pose skips.
        m_listBind[i] = track.strPath.empty() ? m_Self : lookUp(self.FindPath(track.strPath));
    }
}

GameObject* Animator::Target(const std::string& path) { return path.empty() ? &Object() : Object().FindPath(path); }

// Puts back first, then notes. Say alpha rests at 1 and a flash has left it at 0.3: a next clip
// without an alpha track gets 1 back, while one that has such a track keeps the note of 1, so the
// value from before both clips survives any chain of them.
void Animator::Settle(const AnimationClip* clip) {
    auto keys = [clip](const std::string& path, AnimProperty property) {
        if (clip == nullptr) return false;
        return std::any_of(clip->Tracks().begin(), clip->Tracks().end(),
                           [&](const AnimTrack& t) { return t.eProperty == property && t.strPath == path; });
    };
    std::erase_if(m_listRest, [&](const Rest& rest) {
        if (keys(rest.strPath, rest.eProperty)) return false;
        GameObject* target = Target(rest.strPath);
        // The child is no longer found under its path, so there is nothing to restore and the note
        // is dropped.
        if (target == nullptr) return true;
        auto* renderer = target->GetComponent<Renderer>();
        Color c = renderer != nullptr ? renderer->GetColor() : Color{};
        // The setters take whole vectors. Reading the present value and replacing one component
        // leaves the other axes as they are now.
        Vec3 p = target->LocalPosition();
        Vec3 s = target->LocalScale();
        switch (rest.eProperty) {
            case AnimProperty::PosX: p.x = rest.fValue; target->SetLocalPosition(p); break;
            case AnimProperty::PosY: p.y = rest.fValue; target->SetLocalPosition(p); break;
            case AnimProperty::ScaleX: s.x = rest.fValue; target->SetLocalScale(s); break;
            case AnimProperty::ScaleY: s.y = rest.fValue; target->SetLocalScale(s); break;
            case AnimProperty::Rotation: target->SetRotation(rest.fValue); break;
            case AnimProperty::Alpha: c.a = rest.fValue; break;
            case AnimProperty::ColorR: c.r = rest.fValue; break;
            case AnimProperty::ColorG: c.g = rest.fValue; break;
            case AnimProperty::ColorB: c.b = rest.fValue; break;
            case AnimProperty::SpriteFrame:
                if (auto* spr = target->GetComponent<SpriteRenderer>(); spr != nullptr && rest.spSprite)
                    spr->SetSprite(rest.spSprite);
                break;
            // Showing or hiding this very object would start or stop this animator from
            // inside its own pose; only children are put back.
            case AnimProperty::Active:
                if (target != &Object()) target->SetActive(rest.fValue >= 0.5F);
                break;
            case AnimProperty::Event: break;
        }
        // Relies on Alpha, ColorR, ColorG and ColorB standing together in AnimProperty; a property
        // inserted between them would be treated as a colour here.
        if (renderer != nullptr && rest.eProperty >= AnimProperty::Alpha && rest.eProperty <= AnimProperty::ColorB)
            renderer->SetColor(c);
        return true;
    });
    if (clip == nullptr) return;
    for (const AnimTrack& track : clip->Tracks()) {
        if (track.eProperty == AnimProperty::Event) continue;
        const bool noted = std::any_of(m_listRest.begin(), m_listRest.end(), [&](const Rest& r) {
            return r.eProperty == track.eProperty && r.strPath == track.strPath;
        });
        // The present value was written by an earlier clip. Noting it again would turn a
        // half-finished fade into the resting look.
        if (noted) continue;
        GameObject* target = Target(track.strPath);
        if (target == nullptr) continue;
        Rest rest{track.strPath, track.eProperty, 0.0F, nullptr};
        const auto* renderer = target->GetComponent<Renderer>();
        const Color c = renderer != nullptr ? renderer->GetColor() : Color{};
        switch (track.eProperty) {
            case AnimProperty::PosX: rest.fValue = target->LocalPosition().x; break;
            case AnimProperty::PosY: rest.fValue = target->LocalPosition().y; break;
            case AnimProperty::ScaleX: rest.fValue = target->LocalScale().x; break;
            case AnimProperty::ScaleY: rest.fValue = target->LocalScale().y; break;
            case AnimProperty::Rotation: rest.fValue = target->Rotation(); break;
            case AnimProperty::Alpha: rest.fValue = c.a; break;
            case AnimProperty::ColorR: rest.fValue = c.r; break;
            case AnimProperty::ColorG: rest.fValue = c.g; break;
            case AnimProperty::ColorB: rest.fValue = c.b; break;
            case AnimProperty::SpriteFrame:
                if (const auto* spr = target->GetComponent<SpriteRenderer>()) rest.spSprite = spr->GetSprite();
                break;
            case AnimProperty::Active: rest.fValue = target->ActiveSelf() ? 1.0F : 0.0F; break;
            case AnimProperty::Event: break;
        }
        m_listRest.push_back(std::move(rest));
    }
}

void Animator::Pose(const AnimationClip& clip, bool always) {
    if (m_pPosedClip == nullptr) Settle(&clip);
    const bool rebound = Bind(clip);
    // Skipping needs all three: the caller did not insist, the bindings are the same (a fresh
    // lookup may have found new objects that were never posed), and this clip wrote the last pose.
    const bool posed = !always && !rebound && m_pPosedClip == &clip;
    if (posed && clip.HoldsStill()) return;
    const float t = clip.LocalTime(static_cast<float>(m_dElapsed));
    if (posed && t == m_fPosedTime) return;  // a clip played once, held at its end
    // Set before the writes, because SetActive below can start another play, whose Restart clears
    // this pointer; the check after that call compares against it.
    m_pPosedClip = &clip;
    m_fPosedTime = t;
    const AnimTrack* tracks = clip.Tracks().data();
    const Binding* binds = m_listBind.data();
    const std::size_t count = clip.Tracks().size();
    for (std::size_t i = 0; i < count; ++i) {
        const AnimTrack& track = tracks[i];
        const Binding& b = binds[i];
        GameObject* target = b.pTarget;
        if (target == nullptr || track.eProperty == AnimProperty::Event) continue;
        const float v = track.Sample(t);
        switch (track.eProperty) {
            case AnimProperty::PosX: {
                Vec3 p = target->LocalPosition();
                p.x = v;
                target->SetLocalPosition(p);
                break;
            }
            case AnimProperty::PosY: {
                Vec3 p = target->LocalPosition();
                p.y = v;
                target->SetLocalPosition(p);
                break;
            }
            case AnimProperty::ScaleX: {
                Vec3 s = target->LocalScale();
                s.x = v;
                target->SetLocalScale(s);
                break;
            }
            case AnimProperty::ScaleY: {
                Vec3 s = target->LocalScale();
                s.y = v;
                target->SetLocalScale(s);
                break;
            }
            case AnimProperty::Rotation: target->SetRotation(v); break;
            case AnimProperty::Alpha:
                if (b.pRenderer != nullptr) b.pRenderer->SetAlpha(v);
                break;
            case AnimProperty::ColorR:
            case AnimProperty::ColorG:
            case AnimProperty::ColorB: {
                if (b.pRenderer == nullptr) break;
                Color c = b.pRenderer->GetColor();
                float& channel = track.eProperty == AnimProperty::ColorR   ? c.r
                                 : track.eProperty == AnimProperty::ColorG ? c.g
                                                                           : c.b;
                channel = v;
                b.pRenderer->SetColor(c);
                break;
            }
            case AnimProperty::SpriteFrame:
                if (b.pSprite != nullptr) {
                    // Sprite tracks step, so v is a key's own value and not a blend of two
                    // indices. An index past the list leaves the sprite alone, and an unchanged
                    // sprite is not set again.
                    const auto index = static_cast<std::size_t>(v);
                    if (index < track.listSprites.size() && b.pSprite->GetSprite() != track.listSprites[index])
                        b.pSprite->SetSprite(track.listSprites[index]);
                }
                break;
            case AnimProperty::Active:
                target->SetActive(v >= 0.5F);
                // Hiding this object (or a parent of it), or a play started by what that
                // woke, ends this pose here.
                if (!Object().ActiveInHierarchy() || m_pPosedClip != &clip) return;
                break;
            case AnimProperty::Event: break;
        }
    }
}

void Animator::FireEvents(const AnimationClip& clip, double from, double to, bool fromIncluded) {
    const std::uint32_t play = m_nPlays;
    auto passed = [&](double at) {
        const bool afterFrom = fromIncluded ? at >= from - KEY_SLACK : at > from + KEY_SLACK;
        return afterFrom && at <= to + KEY_SLACK;
    };
    // False once the handler has started another play or hidden the object.
    auto fire = [&](const AnimEvent& e) {
        m_fnEvent(e.strName);
        return play == m_nPlays && Attached() && Object().ActiveInHierarchy() && !Object().IsDestroyed();
    };
    const double length = clip.Length();
    if (!clip.Loop() || length <= 0.0) {
        for (const AnimEvent& e : clip.Events())
            if (e.fTime <= std::max(length, 0.0) + KEY_SLACK && passed(e.fTime) && !fire(e)) return;
        return;
    }
    // A long frame may pass several rounds of a short loop; each round's keys fire, up to
    // a bound that keeps a stall from turning into thousands of calls.
    constexpr double MAX_ROUNDS = 64.0;
    // Starts at the round that holds `from`. With length 2, from 3 and to 7, rounds 1 to 3 are
    // visited, and a key at 0.5 fires at 4.5 and 6.5, its 2.5 being already past. When the bound
    // applies, the oldest rounds are dropped and the latest kept.
    const double first =
        std::max({0.0, std::floor((from - KEY_SLACK) / length), std::floor(to / length) - MAX_ROUNDS});
    for (double round = first; round * length <= to + KEY_SLACK; round += 1.0)
        for (const AnimEvent& e : clip.Events()) {
            // A key exactly at the end still counts: with length 2 it falls at the same moment as
            // the next round's key at 0 and fires before it.
            if (e.fTime > length + KEY_SLACK) continue;  // beyond the end: never played
            if (passed(round * length + e.fTime) && !fire(e)) return;
        }
}

}  // namespace coral
