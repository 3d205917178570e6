// Runs a program binary in a scratch directory of its own and collects what it
// wrote: console, standard error, exit status and any file in the directory.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace testrun {

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Turns "a\nb\n" into "a\r\nb\r\n": expected texts are written with plain
// line feeds, the programs end every record with CR LF.
inline std::string crlf(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}

struct Result {
    int status = -1;
    std::string out;   // standard output
    std::string err;   // standard error
    std::filesystem::path dir;
    std::string file(const std::string& name) const { return slurp(dir / name); }
    bool has(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

// A fresh directory WORK_DIR/<case_name>, with the given files written into it.
inline std::filesystem::path fresh_dir(const std::string& case_name) {
    std::filesystem::path dir = std::filesystem::path(WORK_DIR) / case_name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Run BIN_DIR/<program> in dir; env is a prefix such as "UNIT3=x.dat ".
inline Result run_in(const std::filesystem::path& dir, const std::string& program,
                     const std::string& env = "") {
    Result r;
    r.dir = dir;
    std::string cmd = "cd '" + dir.string() + "' && " + env + "'" + std::string(BIN_DIR) + "/" +
                      program + "' > .stdout 2> .stderr < /dev/null";
    int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = slurp(dir / ".stdout");
    r.err = slurp(dir / ".stderr");
    return r;
}

// Write a deck under its fixed name and run the program on it.
inline Result run(const std::string& case_name, const std::string& program,
                  const std::map<std::string, std::string>& files, const std::string& env = "") {
    auto dir = fresh_dir(case_name);
    for (const auto& [name, text] : files) spit(dir / name, text);
    return run_in(dir, program, env);
}

}  // namespace testrun
