// A test hook in a ...Testing.h header is where it belongs.
void SetOpenedHook(std::function<void()> AHook);
