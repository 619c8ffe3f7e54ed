// The layering check: every #include in the engine modules and the game folders must point into the
// including file's own unit or into a unit it declares. The rules come from the build (each engine
// module's td_engine_module call, the game folders in tests/layering/module.cmake), so the check and the
// build can never disagree about who may use whom.
//
// Rules file, one rule a line:
//   unit NAME DIR USES...   files under DIR belong to NAME (the deepest DIR wins); NAME may include USES
//   header NAME PATH        a public header owned by NAME
//   group NAME MEMBER...    NAME in a uses list stands for all MEMBERs
//   any NAME                NAME may include everything
//   isolated NAME           within NAME a file includes only the header of its own name
//   grant PATH USES...      one file with more uses and free of isolation (a table of all screens)
//   root DIR                an include root, searched after the including file's folder
//   public DIR              every header in DIR must be owned by a header rule
//   acyclic PREFIX          the uses among units named PREFIX... form no cycle
//   forbid NAME HEADER...   NAME includes none of these outside headers, spelled as given (<jni.h>)
//   outside NAME HEADER...  NAME includes, from outside the tree, only the C++ standard library and these
//                           headers (spelled as given; one ending in '/' stands for a folder of them)
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Unit {
    std::string name;
    std::string dir;
    std::set<std::string> uses;
    bool any = false;
    bool isolated = false;
};

struct Rules {
    std::map<std::string, Unit> units;
    std::map<std::string, std::string> headerOwner; // path -> unit
    std::map<std::string, std::vector<std::string>> groups;
    std::map<std::string, std::set<std::string>> grants; // path -> extra uses
    std::vector<std::string> roots;
    std::vector<std::string> publicDirs;
    std::vector<std::string> acyclicPrefixes;
    std::map<std::string, std::set<std::string>> forbidden; // unit -> spellings
    std::map<std::string, std::set<std::string>> outside;   // unit -> the outside headers it may use
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool readRules(const std::string& path, Rules& rules) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "include_check: cannot read rules " << path << "\n";
        return false;
    }
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        auto w = words(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string& kind = w[0];
        auto need = [&](size_t n) {
            if (w.size() >= n)
                return true;
            std::cerr << path << ":" << lineNo << ": too few words for '" << kind << "'\n";
            return false;
        };
        if (kind == "unit" && need(3)) {
            Unit& u = rules.units[w[1]];
            u.name = w[1];
            u.dir = w[2];
            u.uses.insert(w.begin() + 3, w.end());
        } else if (kind == "header" && need(3)) {
            rules.headerOwner[w[2]] = w[1];
        } else if (kind == "group" && need(2)) {
            rules.groups[w[1]].assign(w.begin() + 2, w.end());
        } else if (kind == "any" && need(2)) {
            rules.units[w[1]].any = true;
        } else if (kind == "isolated" && need(2)) {
            rules.units[w[1]].isolated = true;
        } else if (kind == "grant" && need(2)) {
            rules.grants[w[1]].insert(w.begin() + 2, w.end());
        } else if (kind == "root" && need(2)) {
            rules.roots.push_back(w[1]);
        } else if (kind == "public" && need(2)) {
            rules.publicDirs.push_back(w[1]);
        } else if (kind == "forbid" && need(3)) {
            rules.forbidden[w[1]].insert(w.begin() + 2, w.end());
        } else if (kind == "outside" && need(2)) {
            rules.outside[w[1]].insert(w.begin() + 2, w.end());
        } else if (kind == "acyclic" && need(2)) {
            rules.acyclicPrefixes.push_back(w[1]);
        } else {
            std::cerr << path << ":" << lineNo << ": unknown rule '" << line << "'\n";
            return false;
        }
    }
    for (auto& [name, unit] : rules.units) {
        if (unit.dir.empty()) {
            std::cerr << "include_check: unit " << name << " has flags but no folder\n";
            return false;
        }
    }
    return true;
}

// Expands groups in a uses list.
std::set<std::string> expand(const Rules& rules, const std::set<std::string>& uses) {
    std::set<std::string> out;
    std::function<void(const std::string&)> add = [&](const std::string& name) {
        if (!out.insert(name).second)
            return;
        if (auto g = rules.groups.find(name); g != rules.groups.end())
            for (const auto& m : g->second)
                add(m);
    };
    for (const auto& u : uses)
        add(u);
    return out;
}

// Whether an outside header is one the unit declares: a C++ standard library header (<vector>, <cstdio>:
// no folder, no extension), a listed spelling, or one under a listed folder ("json/").
bool outsideAllowed(const std::set<std::string>& allowed, const std::string& spelled) {
    if (spelled.find('/') == std::string::npos && fs::path(spelled).extension().empty())
        return true;
    for (const auto& a : allowed) {
        if (spelled == a || (!a.empty() && a.back() == '/' && spelled.compare(0, a.size(), a) == 0))
            return true;
    }
    return false;
}

bool isSource(const fs::path& p) {
    static const std::set<std::string> exts{".h", ".hpp", ".cpp", ".cc", ".inl"};
    return exts.count(p.extension().string()) > 0;
}

class Checker {
public:
    Checker(const Rules& rules, fs::path root) : rules_(rules), root_(std::move(root)) {}

    // The unit a repository-relative path belongs to, or "" when none does.
    std::string ownerOf(const std::string& rel) const {
        if (auto h = rules_.headerOwner.find(rel); h != rules_.headerOwner.end())
            return h->second;
        std::string best;
        size_t bestLen = 0;
        for (const auto& [name, unit] : rules_.units) {
            const std::string prefix = unit.dir + "/";
            if (rel.compare(0, prefix.size(), prefix) == 0 && prefix.size() > bestLen) {
                best = name;
                bestLen = prefix.size();
            }
        }
        return best;
    }

    // Where an include lands, relative to the root; "" for a header outside the tree (system, library).
    std::string resolve(const std::string& includer, const std::string& spelled, bool quoted) const {
        std::vector<fs::path> candidates;
        if (quoted)
            candidates.push_back(fs::path(includer).parent_path() / spelled);
        for (const auto& r : rules_.roots)
            candidates.push_back(fs::path(r) / spelled);
        for (const auto& c : candidates) {
            if (fs::is_regular_file(root_ / c))
                return c.lexically_normal().generic_string();
        }
        return "";
    }

    void checkFile(const std::string& rel) {
        ++files_;
        const std::string owner = ownerOf(rel);
        const Unit& unit = rules_.units.at(owner);
        std::set<std::string> uses = unit.uses;
        bool granted = false;
        if (auto g = rules_.grants.find(rel); g != rules_.grants.end()) {
            uses.insert(g->second.begin(), g->second.end());
            granted = true;
        }
        uses = expand(rules_, uses);

        static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
        std::ifstream in(root_ / rel);
        int lineNo = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNo;
            std::smatch m;
            if (!std::regex_search(line, m, includeLine))
                continue;
            if (auto f = rules_.forbidden.find(owner); f != rules_.forbidden.end() && f->second.count(m[2])) {
                std::cout << rel << ":" << lineNo << ": includes <" << m[2] << ">, which " << owner
                          << " may not use\n";
                ++errors_;
                continue;
            }
            const std::string target = resolve(rel, m[2], m[1] == "\"");
            if (target.empty()) {
                auto o = rules_.outside.find(owner);
                if (o != rules_.outside.end() && !outsideAllowed(o->second, m[2])) {
                    std::cout << rel << ":" << lineNo << ": includes " << m[1] << m[2]
                              << (m[1] == "<" ? ">" : "\"") << " from outside the tree, which " << owner
                              << " does not declare\n";
                    ++errors_;
                }
                continue;
            }
            const std::string targetOwner = ownerOf(target);
            if (targetOwner.empty() || unit.any)
                continue;
            std::string why;
            if (targetOwner == owner) {
                bool ownHeader = fs::path(target).stem() == fs::path(rel).stem();
                if (unit.isolated && !granted && !ownHeader)
                    why = owner + " files include no other file of " + owner;
            } else if (!uses.count(targetOwner)) {
                why = owner + " does not declare " + targetOwner;
            }
            if (!why.empty()) {
                std::cout << rel << ":" << lineNo << ": includes " << target << " (" << targetOwner
                          << "): " << why << "\n";
                ++errors_;
            }
        }
    }

    void run() {
        std::set<std::string> seen;
        for (const auto& [path, owner] : rules_.headerOwner) {
            if (!fs::is_regular_file(root_ / path)) {
                std::cout << path << ": declared as a header of " << owner << " but missing\n";
                ++errors_;
            } else if (seen.insert(path).second) {
                checkFile(path);
            }
        }
        for (const auto& dir : rules_.publicDirs) {
            for (const auto& e : fs::directory_iterator(root_ / dir)) {
                std::string rel = fs::relative(e.path(), root_).generic_string();
                const std::string ext = e.path().extension().string();
                if ((ext == ".h" || ext == ".hpp") && !rules_.headerOwner.count(rel)) {
                    std::cout << rel << ": a public header no module declares\n";
                    ++errors_;
                }
            }
        }
        for (const auto& [name, unit] : rules_.units) {
            if (!fs::is_directory(root_ / unit.dir))
                continue;
            for (const auto& e : fs::recursive_directory_iterator(root_ / unit.dir)) {
                std::string rel = fs::relative(e.path(), root_).generic_string();
                if (e.is_regular_file() && isSource(e.path()) && ownerOf(rel) == name &&
                    seen.insert(rel).second)
                    checkFile(rel);
            }
        }
        checkCycles();
    }

    void checkCycles() {
        // A grant gives one file more uses: they are arrows of its unit as far as cycles go.
        std::map<std::string, std::set<std::string>> arrows;
        for (const auto& [name, unit] : rules_.units)
            arrows[name] = expand(rules_, unit.uses);
        for (const auto& [path, uses] : rules_.grants) {
            std::set<std::string> more = expand(rules_, uses);
            arrows[ownerOf(path)].insert(more.begin(), more.end());
        }
        for (const auto& prefix : rules_.acyclicPrefixes) {
            std::map<std::string, int> state; // 0 new, 1 on the path, 2 done
            std::vector<std::string> path;
            std::function<void(const std::string&)> visit = [&](const std::string& n) {
                state[n] = 1;
                path.push_back(n);
                for (const auto& dep : arrows[n]) {
                    if (dep == n || dep.compare(0, prefix.size(), prefix) != 0 || !rules_.units.count(dep))
                        continue;
                    if (state[dep] == 1) {
                        std::cout << "cycle among declared uses:";
                        for (auto it = std::find(path.begin(), path.end(), dep); it != path.end(); ++it)
                            std::cout << " " << *it << " ->";
                        std::cout << " " << dep << "\n";
                        ++errors_;
                    } else if (state[dep] == 0) {
                        visit(dep);
                    }
                }
                path.pop_back();
                state[n] = 2;
            };
            for (const auto& [name, unit] : rules_.units)
                if (name.compare(0, prefix.size(), prefix) == 0 && state[name] == 0)
                    visit(name);
        }
    }

    int errors() const { return errors_; }
    int files() const { return files_; }

private:
    const Rules& rules_;
    fs::path root_;
    int errors_ = 0;
    int files_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: include_check RULES SOURCE_ROOT\n";
        return 2;
    }
    Rules rules;
    if (!readRules(argv[1], rules))
        return 2;
    Checker checker(rules, argv[2]);
    checker.run();
    std::cout << checker.files() << " files checked, " << checker.errors() << " wrong arrows\n";
    return checker.errors() == 0 ? 0 : 1;
}
