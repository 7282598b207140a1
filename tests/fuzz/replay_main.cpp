// Runs a fuzz target over its stored inputs without libFuzzer, so that every build with the
// sanitizers replays the corpus: replay DIR_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The target linked in with this main, declared extern "C" so its symbol is the one libFuzzer
// itself would call.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Expands one argument. A directory gives only its regular files, not subdirectories, sorted by
// path so every replay runs them in the same order. Anything else is taken as a single file, and
// one that does not exist fails later, when it cannot be opened.
std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& place) {
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(place)) {
        for (const auto& entry : std::filesystem::directory_iterator(place)) {
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        }
        std::sort(inputs.begin(), inputs.end());
    } else {
        inputs.push_back(place);
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& input : inputsIn(argv[i])) {
            std::ifstream in(input, std::ios::binary);
            // One unreadable input ends the whole replay with status 1, and the inputs after it do
            // not run.
            if (!in) {
                std::fprintf(stderr, "replay: cannot read %s\n", input.string().c_str());
                return 1;
            }
            // Reads the whole file as binary. An empty file is still passed to the target, with
            // size 0.
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    // Finding nothing counts as a failure, so an empty corpus or a mistyped path is not taken for
    // a pass.
    if (replayed == 0) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    std::printf("replayed %zu inputs\n", replayed);
    return 0;
}
