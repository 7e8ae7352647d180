/*
 * Adds nothing to Whale beyond two texts and a flag.
 */
#include "preview/GoldWhale.h"

namespace coral {

GoldWhale::GoldWhale() : Whale("황금 고래 시작", "황금 고래 종료", true) {}

}  // namespace coral
