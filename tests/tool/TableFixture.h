#pragma once
// Small tables for the designer's tool tests, and a scratch folder to write them in.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

#include <vector>

#include "prob/ProbManage.h"
#include "tool/ProbTool.h"
#include "tool/TableJson.h"

namespace coral::testing {

// A table that passes every check and builds in no time: 100 entries paying 7000 points,
// one target win (5000, one hit, no pieces) and ten single sea squirts on the middle line
// (200 each). No top-ups (window target 0) and a target equal to what it holds, so that
// balancing leaves it alone and its return can be worked out by hand.
inline ProbManage::ProbInfo TinyTable() {
    ProbManage::ProbInfo t;
    t.m_nTotal = 1;
    t.m_nForceMoney = 1;
    t.m_nForcePer = 0;
    t.m_nForceProb = 70;
    t.m_nThunderMoney = 1;
    t.m_nThunderCount = 0;
    t.m_nNightMoney = 1;
    t.m_nNightPer = 40;
    t.m_nTurtleMoney = 1;
    t.m_nTurtleCount = 1;
    t.m_nJellyfishMoney = 1;
    t.m_nJeelyfishCount = 1;
    t.m_nSetting[9][0] = 1;  // type 10: target, top/bottom, 5000 points a hit
    t.m_nSetting[9][5] = 1;
    t.m_nLowMung[0][3] = 10;  // one sea squirt on the middle line: 200
    return t;
}

// A larger valid table with top-ups, for the checks that need windows and segments.
inline ProbManage::ProbInfo WindowTable() {
    ProbManage::ProbInfo t;
    t.m_nTotal = 200;
    t.m_nForceMoney = 100;
    t.m_nForcePer = 20;  // 10000 entries, target 200000
    t.m_nForceProb = 90;
    t.m_nThunderMoney = 50;
    t.m_nThunderCount = 20;
    t.m_nNightMoney = 50;
    t.m_nNightPer = 40;
    t.m_nTurtleMoney = 50;
    t.m_nTurtleCount = 20;
    t.m_nJellyfishMoney = 50;
    t.m_nJeelyfishCount = 10;
    for (int r = 2; r < 10; ++r) {
        t.m_nSetting[r][0] = 6;
        t.m_nSetting[r][1] = 3;
        t.m_nSetting[r][2] = 1;
        t.m_nSetting[r][5] = 2 + r;
    }
    for (int r = 0; r < 9; ++r) t.m_nLowSetting[r][1] = 30 * (r + 1);
    t.m_nLowMung[0][3] = 800;
    t.m_nLowMung[1][3] = 800;
    return t;
}

inline nlohmann::ordered_json SourceOf(const std::vector<ProbManage::ProbInfo>& tables) {
    nlohmann::ordered_json doc;
    doc["tables"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        auto t = TableToJson(tables[i]);
        t["name"] = "t" + std::to_string(i);
        doc["tables"].push_back(t);
    }
    return doc;
}

class ScratchDir {
public:
    ScratchDir() {
        static int counter = 0;
        m_Path = std::filesystem::temp_directory_path() /
                 ("coral-tables-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const std::string& name) const { return (m_Path / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name);
    }
    std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        return File(name);
    }

private:
    std::filesystem::path m_Path;
};

struct ToolRun {
    int code = 0;
    std::string out;
    std::string err;
};

inline ToolRun Tool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun r;
    r.code = RunProbTool(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace coral::testing
