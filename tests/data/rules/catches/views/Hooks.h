/* Declares a test hook in an ordinary header, which breaks a rule. */
void SetOpenedHook(std::function<void()> AHook);
