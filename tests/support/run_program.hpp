// Runs a program binary in a scratch directory of its own and collects what it
// wrote: console, standard error, exit status and any file in the directory.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// How launch() starts a program: with what the parent leaves it.
struct Launch {
    std::vector<int> closed;        // of descriptors 0, 1 and 2; a closed one captures nothing
    std::string stdout_to;          // standard output to this file instead of dir/.stdout
    bool stdout_reader_gone = false;   // standard output a pipe whose reading end is closed
    std::vector<std::pair<std::string, std::string>> env;
    bool unprivileged = false;      // as user and group 65534, so that permissions hold
};

// The child could not take the unprivileged user: the case cannot be run here.
inline constexpr int NO_UNPRIVILEGED_USER = 125;

// Run BIN_DIR/<program> in dir as `how` says.  Without root the run is
// already unprivileged; as root it drops to user 65534 in the child, the
// binary held open beforehand so that no directory above it need be
// searchable by that user.
inline Result launch(const std::filesystem::path& dir, const std::string& program, const Launch& how) {
    Result r;
    r.dir = dir;
    const std::string bin = std::string(BIN_DIR) + "/" + program;
    const std::string out = how.stdout_to.empty() ? (dir / ".stdout").string() : how.stdout_to;
    const std::string err = (dir / ".stderr").string();
    std::vector<std::string> envs;
    for (const auto& [k, v] : how.env) envs.push_back(k + "=" + v);
    pid_t pid = ::fork();
    if (pid == 0) {
        int exe = ::open(bin.c_str(), O_RDONLY | O_CLOEXEC);
        if (exe < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
        for (auto& e : envs) ::putenv(e.data());
        auto is_closed = [&](int fd) {
            for (int c : how.closed)
                if (c == fd) return true;
            return false;
        };
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0) ::_exit(127);
        if (how.unprivileged && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(NO_UNPRIVILEGED_USER);
        }
        const int from[3] = {in, o, e};
        for (int fd = 0; fd <= 2; ++fd)
            if (!is_closed(fd)) ::dup2(from[fd], fd);
        for (int fd : from)
            if (fd > 2) ::close(fd);
        for (int fd = 0; fd <= 2; ++fd)
            if (is_closed(fd)) ::close(fd);
        if (how.stdout_reader_gone) {
            int ends[2];
            if (::pipe(ends) != 0) ::_exit(127);
            ::dup2(ends[1], 1);
            ::close(ends[0]);
            ::close(ends[1]);
        }
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ::fexecve(exe, argv, environ);
        ::_exit(127);
    }
    int rc = 0;
    ::waitpid(pid, &rc, 0);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    if (how.stdout_to.empty() && !how.stdout_reader_gone) r.out = slurp(dir / ".stdout");
    r.err = slurp(dir / ".stderr");
    return r;
}

}  // namespace testrun
