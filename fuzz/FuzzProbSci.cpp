// prob.sci as the game reads it: any bytes are either tables read whole or a short file
// refused with a message that names where it ends.
#include <cstddef>
#include <cstdint>
#include <span>

#include "prob/LittleEndianReader.h"
#include "prob/ProbFileError.h"
#include "prob/ProbManage.h"
#include "shell/Main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace coral;
    Main::SetLogging(false);
    static RandomSource random(1);
    const std::vector<std::uint8_t> bytes(data, data + size);
    ProbManage prob(ProbManage::Services{&random, &AssetFolder::Global(), &DataFolder::Global(), &ProbHost::None()});
    LittleEndianReader reader(bytes);
    try {
        prob.ReadFile(reader);
        // A table read whole is whole: every slot up to the count holds one.
        for (const auto& table : prob.m_Prob)
            if (table == nullptr) __builtin_trap();
    } catch (const ShortFileError& e) {
        if (DescribeShortFile(ProbManage::PROB_FILE, e.Offset(), bytes).empty()) __builtin_trap();
    }
    return 0;
}
