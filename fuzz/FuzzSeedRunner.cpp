// Runs a fuzz target over every file of a seed folder (and its sub-folders), so that the test build exercises
// each target without libFuzzer. A crash or sanitizer report fails the test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SEED_FOLDER...\n", argv[0]);
    return 2;
  }
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    for (const auto &entry : std::filesystem::recursive_directory_iterator(argv[i])) {
      if (!entry.is_regular_file())
        continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      // Every prefix of a seed too: truncated files are the commonest fault in the wild.
      for (size_t cut = bytes.size() / 2; cut > 0; cut /= 2)
        LLVMFuzzerTestOneInput(bytes.data(), cut);
      ++count;
    }
  }
  std::printf("%d seed files run\n", count);
  return count > 0 ? 0 : 1;
}
