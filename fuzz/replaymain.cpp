// The replay driver: a fuzz target built without libFuzzer. It runs the
// target's entry once on every file it is given (a folder stands for the
// files in it, in name order) and on an empty input, so that the build of
// every target is kept and its seeds are replayed under the sanitizers of
// the test build. A finding aborts, as it would under the fuzzer.
//
// FERRO_REPLAY_END=<how> ends the replay after its last input the way a
// fuzzing run can end without running exit handlers, so that a test can
// look at what such an end leaves behind: "exit" (_Exit, as libFuzzer's
// stops on a timeout, its memory limit or a finding), "abort", "segv" (the
// sanitizers' report of a crash), "int" (Ctrl-C) or "kill".
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

bool readFile(const std::filesystem::path &path, std::vector<uint8_t> *bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void endAsAsked()
{
    const char *how = std::getenv("FERRO_REPLAY_END");
    if (!how || !*how)
        return;
    std::fprintf(stderr, "replay: ending by %s\n", how);
    std::fflush(stderr);
    if (!std::strcmp(how, "exit"))
        std::_Exit(70);
    if (!std::strcmp(how, "abort"))
        std::abort();
    if (!std::strcmp(how, "segv"))
        std::raise(SIGSEGV);
    if (!std::strcmp(how, "int"))
        std::raise(SIGINT);
    if (!std::strcmp(how, "kill"))
        std::raise(SIGKILL);
    std::fprintf(stderr, "replay: FERRO_REPLAY_END=%s is none of exit, abort, segv, int, kill\n", how);
    std::_Exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(arg, error)) {
            std::vector<std::filesystem::path> files;
            for (const auto &entry : std::filesystem::recursive_directory_iterator(arg, error)) {
                if (entry.is_regular_file(error))
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (std::filesystem::is_regular_file(arg, error)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", argv[i]);
            return 2;
        }
    }
    // The empty input first, as the fuzzer starts: a pointer that may not
    // be read, never a null one.
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(&none, 0);
    std::vector<uint8_t> bytes;
    for (const std::filesystem::path &path : inputs) {
        if (!readFile(path, &bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.string().c_str());
            return 2;
        }
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.string().c_str(), bytes.size());
        // A copy of exactly the input's size, so that a read past its end
        // is found as the fuzzer finds it.
        std::vector<uint8_t> exact(bytes);
        LLVMFuzzerTestOneInput(exact.empty() ? &none : exact.data(), exact.size());
    }
    std::fprintf(stderr, "replay: %zu inputs and the empty one, no finding\n", inputs.size());
    endAsAsked();
    return 0;
}
