/*
 * Fills a label from a stored maker function, and fills it again from Update once the version
 * reported by Texts differs from the one last seen.
 */
#include "reels/LocalText.h"

#include "platform/GameObject.h"
#include "platform/Label.h"

namespace coral {

LocalText& LocalText::Attach(GameObject& obj, TXT id) {
    return Attach(obj, [id] { return std::string(Texts::Get(id)); });
}

LocalText& LocalText::Attach(GameObject& obj, Maker maker) {
    auto& local = obj.AddComponent<LocalText>(std::move(maker));
    local.Refresh();
    return local;
}

void LocalText::Refresh() {
    // Stored before the early return, so a component without a maker does not retry on each
    // Update.
    m_nVersion = Texts::Version();
    if (!Attached() || !m_fnMake) return;
    if (Label* label = Object().GetComponent<Label>()) label->SetText(m_fnMake());
}

void LocalText::Update(float /*dt*/) {
    if (m_nVersion != Texts::Version()) Refresh();
}

}  // namespace coral
