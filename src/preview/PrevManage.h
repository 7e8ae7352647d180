#pragma once
// The director of the teaser creatures: the spin controller starts a preview by its code
// and asks whether it is over; the creatures do the rest by themselves, frame by frame.
#include "platform/Component.h"

namespace coral {

class Jellyfish;
class Turtle;
class Shark;
class Whale;
class GoldWhale;
class Gaori;

class PrevManage : public Component {
public:
    PrevManage() : Component(Pass::None) {}

    // Starts the preview of that code (the preview codes of the rules); the night and unknown codes do nothing.
    void Begin(int type, bool real);
    // Over for every code but the five series creatures that are still playing.
    bool IsOver(int type) const;
    // The five series creatures are all over; the stingray is not waited for.
    bool IsAllOver() const;

    Jellyfish* m_Jellyfish = nullptr;
    Turtle* m_Turtle = nullptr;
    Shark* m_Shark = nullptr;
    Whale* m_Whale = nullptr;
    GoldWhale* m_GoldWhale = nullptr;
    Gaori* m_Gaori = nullptr;
};

}  // namespace coral
