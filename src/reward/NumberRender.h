#pragma once
// One number on the cabinet drawn with digit images: a row of digit sprites made once at
// start, centred on where the display stands, redrawn at most once a frame after a change.
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace coral {

class GameObject;
class Sprite;
class SpriteRenderer;

class NumberRender : public Component {
public:
    // A negative value empties the display at once (the last value is kept); any other value
    // is drawn on the next frame. A value with more digits than the display has positions
    // shows every position as 9: the display then reads "at least this much", never less
    // money than there is.
    void SetValue(int value);

    static int GetNumberLength(int number);
    static int GetNumberPos(int number, int pos);

    // Scene data, set before the start step.
    int m_nMaxCount = 1;
    int m_nType = 0;
    int m_nCopy = 1;
    float m_fScale = 1.0F;
    int m_nValue = 0;

    // Made by the start step: slot k + c * m_nMaxCount is copy c of digit position k (k = 0
    // is the ones digit).
    std::vector<GameObject*> m_objNumber;
    std::vector<SpriteRenderer*> m_sprNumber;
    bool m_bChange = false;
    Vec3 m_vecOrg{};
    float m_nWidth = 0.0F;

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void SetSprite(int index, const std::shared_ptr<Sprite>& spr, float x);
    void ClearSprites();
};

}  // namespace coral
