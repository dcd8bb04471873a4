#pragma once
// Which top folder of src/ includes which: read from the #include lines, so
// a test can hold the folders to one direction.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

struct IncludeEdge {
    std::string from, to;  // top folders under src/
    std::string where;     // "src/overlays/x.cpp:4", the first line that makes the edge
};

// One edge per pair of different folders, found in the .cpp and .hpp files
// under root/src. Includes of anything but a folder of src/ (system headers,
// generated ones) are no edge.
inline std::vector<IncludeEdge> folderIncludes(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const fs::path src = root / "src";
    std::set<std::string> folders;
    for (const auto& e : fs::directory_iterator(src))
        if (e.is_directory()) folders.insert(e.path().filename().string());
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::map<std::pair<std::string, std::string>, std::string> edges;
    for (const fs::path& file : files) {
        const std::string from = fs::relative(file, src).begin()->string();
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            auto start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line.compare(start, 10, "#include \"") != 0) continue;
            auto name = line.substr(start + 10);
            auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            std::string to = name.substr(0, slash);
            if (to == from || !folders.count(to)) continue;
            edges.try_emplace({from, to},
                              fs::relative(file, root).string() + ":" + std::to_string(n));
        }
    }
    std::vector<IncludeEdge> out;
    for (const auto& [pair, where] : edges) out.push_back({pair.first, pair.second, where});
    return out;
}

// A cycle of the graph as the edges that make it, in order; empty when the
// graph has none.
inline std::vector<IncludeEdge> findCycle(const std::vector<IncludeEdge>& edges) {
    std::map<std::string, std::vector<const IncludeEdge*>> out;
    for (const auto& e : edges) out[e.from].push_back(&e);
    enum class Mark { New, OnPath, Done };
    std::map<std::string, Mark> mark;
    std::vector<const IncludeEdge*> path;
    std::vector<IncludeEdge> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& n) {
        mark[n] = Mark::OnPath;
        for (const IncludeEdge* e : out[n]) {
            path.push_back(e);
            if (mark[e->to] == Mark::OnPath) {
                auto first = std::find_if(path.begin(), path.end(),
                                          [&](const IncludeEdge* p) { return p->from == e->to; });
                for (auto it = first; it != path.end(); ++it) cycle.push_back(**it);
                return true;
            }
            if (mark[e->to] == Mark::New && visit(e->to)) return true;
            path.pop_back();
        }
        mark[n] = Mark::Done;
        return false;
    };
    for (const auto& e : edges)
        if (mark[e.from] == Mark::New && visit(e.from)) break;
    return cycle;
}

}  // namespace testsupport
