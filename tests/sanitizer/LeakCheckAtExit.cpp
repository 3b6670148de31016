// Loads the library named first and starts threads until one's dynamic TLS block starts 16 bytes past a page
// boundary: the place where the sanitizer runtime of clang 14, guessing at a glibc before 2.25, takes
// the two words before the block for its start and size. That thread keeps an allocation in its block and stays
// while the program exits, so that the leak check at exit meets it. With --leak a block is lost as well, which the
// check must report.
#include <dlfcn.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

std::mutex gMutex;
std::condition_variable gCond;
int gDone = 0;
uintptr_t gHeld = 0;

void *volatile gLost = nullptr;

} // namespace

int main(int argc, char **argv)
{
  if (argc < 2)
    return 2;
  void *library = dlopen(argv[1], RTLD_NOW);
  if (!library) {
    std::fprintf(stderr, "leak_check_at_exit: %s\n", dlerror());
    return 2;
  }
  auto block = reinterpret_cast<char *(*)()>(dlsym(library, "LeakCheckBlock"));
  if (!block)
    return 2;
  if (argc > 2 && std::strcmp(argv[2], "--leak") == 0) {
    gLost = std::malloc(77);
    gLost = nullptr;
  }
  for (int i = 0; i < 20000 && !gHeld; ++i) {
    std::thread([block] {
      char *mine = block();
      mine[0] = 1;
      const auto at = reinterpret_cast<uintptr_t>(mine);
      std::unique_lock lock(gMutex);
      ++gDone;
      if (at % 4096 != 16) {
        gCond.notify_all();
        return;
      }
      // Reachable only through the block: the check must not take it for a leak.
      void *kept = std::malloc(55);
      std::memcpy(mine + 8, &kept, sizeof kept);
      gHeld = at;
      gCond.notify_all();
      lock.unlock();
      for (;;) // until the process ends (not on the condition, whose destructor at exit would wait for it)
        pause();
    }).detach();
    std::unique_lock lock(gMutex);
    gCond.wait(lock, [i] { return gDone > i; });
  }
  if (!gHeld) {
    std::fprintf(stderr, "leak_check_at_exit: no thread's block lay there\n");
    return 2;
  }
  std::printf("held %jx\n", uintmax_t(gHeld));
  return 0;
}
