#pragma once
// The whale's swim in gold: same formations, lanes and timing.
#include "preview/Whale.h"

namespace coral {

class GoldWhale : public Whale {
public:
    GoldWhale();
};

}  // namespace coral
