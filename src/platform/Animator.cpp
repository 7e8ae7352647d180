#include "platform/Animator.h"

#include <cstdio>
#include <string>

#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/SpriteRenderer.h"

namespace coral {

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_spController = std::move(controller);
    m_nState = m_spController ? m_spController->DefaultState() : -1;
    m_fElapsed = 0.0F;
    m_bPlayRequested = true;
    ApplyPose();
}

void Animator::Play(std::string_view state) {
    if (!m_spController) return;
    const int s = m_spController->FindState(state);
    if (s < 0) {
        std::fprintf(stderr, "animation state '%.*s' not found on %s\n", static_cast<int>(state.size()), state.data(),
                     Object().Name().c_str());
        return;
    }
    m_nState = s;
    m_fElapsed = 0.0F;
    m_bPlayRequested = true;
}

float Animator::NormalizedTime() const {
    if (!m_spController) return 0.0F;
    const AnimationClip* clip = m_spController->Clip(m_nState);
    if (clip == nullptr) return 0.0F;
    if (clip->Length() <= 0.0F) return m_fElapsed > 0.0F ? 1.0F : 0.0F;
    return m_fElapsed / clip->Length();
}

std::string_view Animator::CurrentStateName() const {
    return m_spController ? std::string_view(m_spController->StateName(m_nState)) : std::string_view{};
}

void Animator::OnEnable() {
    if (!m_bPlayRequested && m_spController) {
        m_nState = m_spController->DefaultState();
        m_fElapsed = 0.0F;
    }
    m_bPlayRequested = false;
}

void Animator::Animate(float dt) {
    m_bPlayRequested = false;
    if (!m_spController) return;
    m_fElapsed += dt * m_fSpeed;
    if (m_fElapsed < 0.0F) m_fElapsed = 0.0F;
    ApplyPose();
}

void Animator::ApplyPose() {
    if (!m_spController || !Attached()) return;
    const AnimationClip* clip = m_spController->Clip(m_nState);
    if (clip == nullptr) return;
    const float t = clip->LocalTime(m_fElapsed);
    GameObject& self = Object();
    for (const AnimTrack& track : clip->Tracks()) {
        GameObject* target = track.strPath.empty() ? &self : self.FindPath(track.strPath);
        if (target == nullptr) continue;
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
            case AnimProperty::Alpha: {
                Renderer* r = nullptr;
                if (target == &self) {
                    if (m_pSelfRenderer == nullptr) m_pSelfRenderer = self.GetComponent<Renderer>();
                    r = m_pSelfRenderer;
                } else {
                    r = target->GetComponent<Renderer>();
                }
                if (r != nullptr) r->SetAlpha(v);
                break;
            }
            case AnimProperty::SpriteFrame:
                if (target == &self && m_pSelfSprite == nullptr) m_pSelfSprite = self.GetComponent<SpriteRenderer>();
                if (auto* r = target == &self ? m_pSelfSprite : target->GetComponent<SpriteRenderer>()) {
                    const auto index = static_cast<std::size_t>(v);
                    if (index < track.listSprites.size()) r->SetSprite(track.listSprites[index]);
                }
                break;
        }
    }
}

}  // namespace coral
