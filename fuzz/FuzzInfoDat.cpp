// info.dat as the game's start reads it, from a real file in a folder of the fuzzer's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "prob/ProbManage.h"
#include "shell/Main.h"

namespace {

// Saves without flushes: the fuzzer writes the file a million times, none needs to survive.
class QuickOps : public coral::FileOps {
public:
    bool Sync(int) override { return true; }
    bool SyncDir(const std::string&) override { return true; }
};

const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("coral-fuzz-info-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace coral;
    Main::SetLogging(false);
    static QuickOps ops;
    static DataFolder folder(Folder(), ops);
    static RandomSource random(1);
    {
        std::ofstream out(Folder() / ProbManage::INFO_FILE, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ProbManage prob(ProbManage::Services{&random, &AssetFolder::Global(), &folder, &ProbHost::None()});
    prob.LoadInfo();
    return 0;
}
