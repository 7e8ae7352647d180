// Placeholder until the schedule builder lands: an empty schedule.
#include "prob/ProbManage.h"
#include "shell/Main.h"

namespace coral {

void ProbManage::Make() {
    Main::Log("make prob : " + std::to_string(m_Info.m_nFileIndex));
    m_listAllot.clear();
    m_Records.clear();
    m_listBigBingo.clear();
    m_bForcePattern.clear();
}

}  // namespace coral
