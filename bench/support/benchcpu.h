#ifndef BENCHCPU_H
#define BENCHCPU_H

// CPU time of the benchmark process, and of the simulated adapter's own
// threads within it (Linux).

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// User and system CPU seconds of the whole process.
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of this process's threads named "podlink…": the simulated
// adapter's own (its scheduler moves the wire and the lists), reported
// apart from the program's share.
inline double simulatorSeconds()
{
    double sum = 0;
    const double tick = double(sysconf(_SC_CLK_TCK));
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return 0;
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", e->d_name);
        FILE *f = std::fopen(path, "r");
        if (!f)
            continue;
        char line[1024] = {};
        const size_t n = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        line[n] = 0;
        const char *open = std::strchr(line, '(');
        const char *close = std::strrchr(line, ')');
        if (!open || !close || std::strncmp(open + 1, "podlink", 7) != 0)
            continue;
        // utime and stime: the 12th and 13th fields after the name.
        const char *q = close + 2;
        for (int field = 0; field < 11 && q; ++field) {
            q = std::strchr(q, ' ');
            if (q)
                ++q;
        }
        if (!q)
            continue;
        unsigned long long ut = 0, st = 0;
        if (std::sscanf(q, "%llu %llu", &ut, &st) == 2)
            sum += double(ut + st) / tick;
    }
    closedir(dir);
    return sum;
}

#endif // BENCHCPU_H
