#pragma once
// Animation data: a clip is a set of keyframed tracks on an object or one of its children
// (position, scale, z rotation, colour and alpha, sprite frame, shown or hidden) and of
// named events, played once or looping; a controller is a set of named states, each playing
// one clip. Clips are written as JSON beside the art.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Sprite.h"

namespace coral {

// The properties that step from key to key come last (see AnimTrack::Stepped).
enum class AnimProperty { PosX, PosY, ScaleX, ScaleY, Rotation, Alpha, ColorR, ColorG, ColorB, SpriteFrame, Active, Event };

struct AnimKey {
    float fTime = 0.0F;
    // For sprite frames an index into the track's sprites, for events one into its names.
    float fValue = 0.0F;
};

struct AnimTrack {
    std::string strPath;  // child path from the animated object ("" = the object itself)
    AnimProperty eProperty = AnimProperty::PosX;
    std::vector<AnimKey> listKeys;  // in time order
    std::vector<std::shared_ptr<Sprite>> listSprites;
    std::vector<std::string> listNames = {};  // event names

    // Linear between keys, held before the first and after the last; sprite frames, the
    // shown flag and events step.
    float Sample(float t) const;
    bool Stepped() const { return eProperty >= AnimProperty::SpriteFrame; }
    // Every key holds the same value: sampling it gives one answer at every time.
    bool Constant() const;
};

struct AnimEvent {
    float fTime = 0.0F;
    std::string strName;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop) : m_strName(std::move(name)), m_fLength(length), m_bLoop(loop) {}

    const std::string& Name() const { return m_strName; }
    float Length() const { return m_fLength; }
    bool Loop() const { return m_bLoop; }
    const std::vector<AnimTrack>& Tracks() const { return m_listTracks; }
    void AddTrack(AnimTrack track);
    // No track changes its value over time (events aside): the pose is the same throughout.
    bool HoldsStill() const { return m_bStill; }
    // Every event key of every event track, in time order.
    const std::vector<AnimEvent>& Events() const { return m_listEvents; }

    // The time inside the clip at which `elapsed` seconds of play are sampled.
    float LocalTime(float elapsed) const;

private:
    std::string m_strName;
    float m_fLength;
    bool m_bLoop;
    bool m_bStill = true;
    std::vector<AnimTrack> m_listTracks;
    std::vector<AnimEvent> m_listEvents;
};

class AnimatorController {
public:
    using SpriteLoader = std::function<std::shared_ptr<Sprite>(std::string_view path)>;

    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    void SetDefaultState(std::string_view name);
    int DefaultState() const { return m_nDefault; }
    int FindState(std::string_view name) const;  // -1 when missing
    const AnimationClip* Clip(int state) const {
        if (state < 0 || static_cast<std::size_t>(state) >= m_listStates.size()) return nullptr;
        return m_listStates[static_cast<std::size_t>(state)].spClip.get();
    }
    const std::string& StateName(int state) const;
    std::size_t StateCount() const { return m_listStates.size(); }

    // From our JSON clip format:
    //   {"default": "swim", "states": {"swim": {"length": 2, "loop": true, "tracks": [
    //       {"path": "body", "property": "x", "keys": [[0, -400], [2, 400]]},
    //       {"property": "sprite", "keys": [[0, "demo/fish_a"], [0.25, "demo/fish_b"]]}]}}}
    // Properties: x, y, scale_x, scale_y, scale (both), rotation, alpha, sprite; r, g, b
    // (the renderer's colour, 0 .. 1, blended between keys like alpha); active (the path's
    // object is shown while the value is 0.5 or more, hidden below; it steps from key to
    // key, never blends); event (keys [t, "name"]: the animator calls its event handler with
    // the name each time play passes t, every round of a looping clip). A clip's length
    // defaults to its last key. On bad data: nullptr, and *error says what and where.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view json, const SpriteLoader& sprites,
                                                        std::string* error);

private:
    struct State {
        std::string strName;
        std::shared_ptr<const AnimationClip> spClip;
    };
    std::vector<State> m_listStates;
    int m_nDefault = 0;
};

}  // namespace coral
