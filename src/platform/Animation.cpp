/*
 * Turns JSON clip descriptions into keyframed tracks and answers what value a track has at a given
 * time. FromJson builds tracks state by state and hands them to a clip through AddTrack, which
 * sorts the keys, gathers the events and notes whether anything moves. Sampling relies on that
 * order, since it searches the keys by bisection. For playback, elapsed seconds go through
 * LocalTime first and the result goes to Sample. States are addressed by their index in the order
 * they were added, with -1 for a missing one.
 */
#include "platform/Animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace coral {

// A track without keys samples as 0. The two checks against the first and last key also guarantee
// that the search below finds a key on either side of t.
float AnimTrack::Sample(float t) const {
    if (listKeys.empty()) return 0.0F;
    if (t <= listKeys.front().fTime) return listKeys.front().fValue;
    if (t >= listKeys.back().fTime) return listKeys.back().fValue;
    // Finds the first key strictly later than t, so where several keys share a time the last of
    // them is the one left behind. For keys [0, -400] and [2, 400] at t = 0.5, f is 0.25 and the
    // result is -400 + 800 * 0.25 = -200.
    auto after = std::upper_bound(listKeys.begin(), listKeys.end(), t,
                                  [](float v, const AnimKey& k) { return v < k.fTime; });
    const AnimKey& b = *after;
    const AnimKey& a = *(after - 1);
    // A stepped value is an index or a flag, for which a blend of two keys would mean nothing, so
    // the earlier key holds until the next one is reached.
    if (Stepped() || b.fTime <= a.fTime) return a.fValue;
    const float f = (t - a.fTime) / (b.fTime - a.fTime);
    return a.fValue + (b.fValue - a.fValue) * f;
}

// A track without keys counts as constant too: the predicate, which reads the first key, is then
// not called.
bool AnimTrack::Constant() const {
    return std::all_of(listKeys.begin(), listKeys.end(),
                       [&](const AnimKey& k) { return k.fValue == listKeys.front().fValue; });
}

// Takes the track by value because it reorders the keys and then keeps the track. The events are
// copied out before the final move, which empties the local track.
void AnimationClip::AddTrack(AnimTrack track) {
    // The sort is stable so that keys with equal times keep the order they were written in, which
    // Sample uses to make a jump at one instant.
    std::stable_sort(track.listKeys.begin(), track.listKeys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.fTime < b.fTime; });
    if (track.eProperty == AnimProperty::Event) {
        for (const AnimKey& k : track.listKeys) {
            // An event key holds an index into the track's names; an index past the end gives an
            // event with an empty name.
            const auto index = static_cast<std::size_t>(k.fValue);
            m_listEvents.push_back({k.fTime, index < track.listNames.size() ? track.listNames[index] : std::string{}});
        }
        // Sorted again after each event track, because the list merges the events of several
        // tracks.
        std::stable_sort(m_listEvents.begin(), m_listEvents.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.fTime < b.fTime; });
    } else {
        // One moving track is enough to clear the flag for good. Event tracks are left out since
        // they write nothing to the pose.
        m_bStill = m_bStill && track.Constant();
    }
    m_listTracks.push_back(std::move(track));
}

// A clip without length is sampled at 0, which also keeps a zero divisor away from fmod. With
// length 2, an elapsed time of 5 gives 1 when looping and 2 when played once.
float AnimationClip::LocalTime(float elapsed) const {
    if (m_fLength <= 0.0F) return 0.0F;
    if (!m_bLoop) return std::clamp(elapsed, 0.0F, m_fLength);
    const float t = std::fmod(elapsed, m_fLength);
    // fmod keeps the sign of its first argument, so a negative time is moved up into the clip:
    // -0.5 in a clip of length 2 becomes 1.5.
    return t < 0.0F ? t + m_fLength : t;
}

void AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    m_listStates.push_back({std::move(name), std::move(clip)});
}

// An unknown name leaves the default as it was; until one is set, the default is index 0, the
// first state added.
void AnimatorController::SetDefaultState(std::string_view name) {
    const int s = FindState(name);
    if (s >= 0) m_nDefault = s;
}

// Linear search; if two states share a name, the one added first is found.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < m_listStates.size(); ++i)
        if (m_listStates[i].strName == name) return static_cast<int>(i);
    return -1;
}

// Returns a reference, so an index out of range needs a string that outlives the call, hence the
// static empty one.
const std::string& AnimatorController::StateName(int state) const {
    static const std::string none;
    if (state < 0 || static_cast<std::size_t>(state) >= m_listStates.size()) return none;
    return m_listStates[static_cast<std::size_t>(state)].strName;
}

namespace {
// Gives a list because "scale" drives two properties with the same keys. An unknown name gives
// nullopt, which the caller reports.
std::optional<std::vector<AnimProperty>> ParseProperty(const std::string& p) {
    if (p == "x") return std::vector{AnimProperty::PosX};
    if (p == "y") return std::vector{AnimProperty::PosY};
    if (p == "scale_x") return std::vector{AnimProperty::ScaleX};
    if (p == "scale_y") return std::vector{AnimProperty::ScaleY};
    if (p == "scale") return std::vector{AnimProperty::ScaleX, AnimProperty::ScaleY};
    if (p == "rotation") return std::vector{AnimProperty::Rotation};
    if (p == "alpha") return std::vector{AnimProperty::Alpha};
    if (p == "sprite") return std::vector{AnimProperty::SpriteFrame};
    if (p == "r") return std::vector{AnimProperty::ColorR};
    if (p == "g") return std::vector{AnimProperty::ColorG};
    if (p == "b") return std::vector{AnimProperty::ColorB};
    if (p == "active") return std::vector{AnimProperty::Active};
    if (p == "event") return std::vector{AnimProperty::Event};
    return std::nullopt;
}
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view json, const SpriteLoader& sprites,
                                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimatorController> {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    // With exceptions switched off, a syntax error comes back as a discarded value that can be
    // tested.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object() || !doc.contains("states") || !doc["states"].is_object() || doc["states"].empty())
        return fail("no \"states\" object");
    auto controller = std::make_shared<AnimatorController>();
    // The JSON library's default object type iterates in sorted key order, so without a "default"
    // entry the alphabetically first state is the default, not the first one written.
    for (const auto& [stateName, st] : doc["states"].items()) {
        const std::string where = "state '" + stateName + "'";
        if (!st.is_object() || !st.contains("tracks") || !st["tracks"].is_array())
            return fail(where + ": no \"tracks\" array");
        bool loop = st.value("loop", false);
        std::vector<AnimTrack> tracks;
        float lastKey = 0.0F;
        for (const auto& tr : st["tracks"]) {
            if (!tr.is_object() || !tr.contains("property") || !tr["property"].is_string() || !tr.contains("keys") ||
                !tr["keys"].is_array())
                return fail(where + ": a track needs \"property\" and \"keys\"");
            const std::string prop = tr["property"].get<std::string>();
            auto props = ParseProperty(prop);
            if (!props) return fail(where + ": unknown property '" + prop + "'");
            AnimTrack track;
            track.strPath = tr.value("path", std::string{});
            for (const auto& key : tr["keys"]) {
                if (!key.is_array() || key.size() != 2 || !key[0].is_number())
                    return fail(where + ": a key is [time, value]");
                AnimKey k;
                k.fTime = key[0].get<float>();
                if (props->front() == AnimProperty::SpriteFrame) {
                    if (!key[1].is_string()) return fail(where + ": a sprite key names an image");
                    auto spr = sprites ? sprites(key[1].get<std::string>()) : nullptr;
                    if (!spr) return fail(where + ": image '" + key[1].get<std::string>() + "' cannot be loaded");
                    // One index per image, so a track that shows one image throughout is seen to hold still.
                    auto at = std::find(track.listSprites.begin(), track.listSprites.end(), spr);
                    // The index is taken before push_back, which may invalidate the iterator. For
                    // a new image it equals the current size, which is the place push_back then
                    // fills: images A, B, A give 0, 1, 0.
                    k.fValue = static_cast<float>(at - track.listSprites.begin());
                    if (at == track.listSprites.end()) track.listSprites.push_back(std::move(spr));
                } else if (props->front() == AnimProperty::Event) {
                    if (!key[1].is_string()) return fail(where + ": an event key names the event");
                    const std::string name = key[1].get<std::string>();
                    auto at = std::find(track.listNames.begin(), track.listNames.end(), name);
                    k.fValue = static_cast<float>(at - track.listNames.begin());
                    if (at == track.listNames.end()) track.listNames.push_back(name);
                } else {
                    if (!key[1].is_number()) return fail(where + ": a key value is a number");
                    k.fValue = key[1].get<float>();
                }
                lastKey = std::max(lastKey, k.fTime);
                track.listKeys.push_back(k);
            }
            // "scale" becomes two tracks with equal keys, one for each axis, so sampling needs to
            // know only single properties.
            for (AnimProperty p : *props) {
                track.eProperty = p;
                tracks.push_back(track);
            }
        }
        // An explicit length may be shorter or longer than the last key: a looping clip then wraps
        // early or holds its last values until the round ends.
        float length = lastKey;
        if (st.contains("length")) {
            if (!st["length"].is_number() || st["length"].get<float>() <= 0.0F)
                return fail(where + ": length must be a positive number");
            length = st["length"].get<float>();
        }
        auto clip = std::make_shared<AnimationClip>(stateName, length, loop);
        for (auto& t : tracks) clip->AddTrack(std::move(t));
        controller->AddState(stateName, std::move(clip));
    }
    // Comes after the loop because the name is looked up among the added states. It is checked
    // here since SetDefaultState ignores an unknown name silently.
    if (doc.contains("default")) {
        if (!doc["default"].is_string() || controller->FindState(doc["default"].get<std::string>()) < 0)
            return fail("\"default\" names no state");
        controller->SetDefaultState(doc["default"].get<std::string>());
    }
    return controller;
}

}  // namespace coral
