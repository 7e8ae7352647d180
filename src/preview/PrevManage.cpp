/*
 * Routes a preview code to the creature that plays it, and answers whether that creature has
 * finished. BuildPrevPart fills in the pointers. A null one makes Begin do nothing and counts as
 * over, so a caller waiting for it is not held up.
 */
#include "preview/PrevManage.h"

#include "preview/Gaori.h"
#include "preview/GoldWhale.h"
#include "preview/Jellyfish.h"
#include "preview/Shark.h"
#include "preview/Turtle.h"
#include "preview/Whale.h"

namespace coral {

namespace {

bool Over(const PrevSeries* creature) { return creature == nullptr || creature->IsOver(); }

}  // namespace

void PrevManage::Begin(int type, bool real) {
    switch (type) {
        case PrevCode::JELLYFISH:
            if (m_Jellyfish != nullptr) m_Jellyfish->Begin(real);
            break;
        case PrevCode::TURTLE:
            if (m_Turtle != nullptr) m_Turtle->Begin(real);
            break;
        case PrevCode::SHARK:
            // Sharks take no real flag: their number of follow-up waves is drawn the same way for
            // every series.
            if (m_Shark != nullptr) m_Shark->Begin();
            break;
        case PrevCode::WHALE:
            if (m_Whale != nullptr) m_Whale->Begin(real);
            break;
        case PrevCode::GOLD_WHALE:
            if (m_GoldWhale != nullptr) m_GoldWhale->Begin(real);
            break;
        case PrevCode::GAORI:
            if (m_Gaori != nullptr) m_Gaori->Begin();
            break;
        default: break;  // the night belongs to the background
    }
}

bool PrevManage::IsOver(int type) const {
    switch (type) {
        case PrevCode::JELLYFISH: return Over(m_Jellyfish);
        case PrevCode::TURTLE: return Over(m_Turtle);
        case PrevCode::SHARK: return Over(m_Shark);
        case PrevCode::WHALE: return Over(m_Whale);
        case PrevCode::GOLD_WHALE: return Over(m_GoldWhale);
        // The stingray, the night and unknown codes end up here, so waiting on one of them ends at
        // once.
        default: return true;
    }
}

bool PrevManage::IsAllOver() const {
    return Over(m_Jellyfish) && Over(m_Turtle) && Over(m_Shark) && Over(m_Whale) && Over(m_GoldWhale);
}

}  // namespace coral
