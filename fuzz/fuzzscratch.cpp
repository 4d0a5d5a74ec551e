// The scratch folder of fuzzscratch.h: named by the one rule, removed at
// exit, by a watcher process at every other end, and by the next target's
// start when both were ended.
#include "fuzzscratch.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char kPrefix[] = "ferro-fuzz-";

std::string g_path; // the folder, for the exit handler

std::string rootFolder()
{
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error))
        return "/dev/shm";
    return QDir::tempPath().toStdString();
}

bool processRuns(long long pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The folders of the naming rule whose process no longer runs: left by a
// target whose watcher was ended with it.
void removeLeftovers(const std::string &root)
{
    std::vector<std::filesystem::path> gone;
    std::error_code error;
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
            continue;
        const std::string::size_type dash = name.rfind('-');
        const std::string digits = name.substr(dash + 1);
        if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (!processRuns(std::stoll(digits)))
            gone.push_back(it->path());
    }
    for (const std::filesystem::path &p : gone) {
        std::error_code ignored;
        std::filesystem::remove_all(p, ignored);
    }
}

// A process that removes `path` once this one has ended, however it ends:
// it waits on a pipe whose writing end only this process holds (closed on
// exec, so no program this one starts keeps it), and the end of this
// process closes it. It leaves the process group, so that Ctrl-C, which
// reaches the whole group, ends the target and not the watcher, and it
// ignores the signals that end a process politely.
void startWatcher(const std::string &path)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    // Everything the child needs is made before the fork: after a fork in a
    // process with threads only async-signal-safe calls are sound.
    const char *const argv[] = {"rm", "-rf", "--", path.c_str(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        for (int s : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE})
            ::sigaction(s, &ignore, nullptr);
        // Holds none of the target's output: whoever reads it sees its end
        // when the target ends.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::close(fds[1]);
        char c;
        for (;;) {
            const ssize_t n = ::read(fds[0], &c, 1);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
        }
        ::execv("/bin/rm", const_cast<char *const *>(argv));
        ::_exit(0);
    }
    ::close(fds[0]);
    if (pid < 0)
        ::close(fds[1]);
    // Otherwise the writing end stays open until the process ends.
}

void removeAtExit()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_path, ignored);
}

QDir makeFolder()
{
    const std::string root = rootFolder();
    removeLeftovers(root);
    g_path = root + '/' + kPrefix + program_invocation_short_name + '-' + std::to_string(::getpid());
    std::error_code error;
    std::filesystem::remove_all(g_path, error); // of an earlier process with this id
    if (!std::filesystem::create_directory(g_path, error)) {
        std::fprintf(stderr, "fuzz target: cannot make the scratch folder %s: %s\n", g_path.c_str(),
                     error.message().c_str());
        std::abort();
    }
    startWatcher(g_path);
    std::atexit(removeAtExit);
    return QDir(QString::fromStdString(g_path));
}

} // namespace

const QDir &fuzzScratchFolder()
{
    static const QDir dir = makeFolder();
    return dir;
}

const char *fuzzScratchPrefix()
{
    return kPrefix;
}
