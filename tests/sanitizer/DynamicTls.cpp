// A library loaded at run time with a thread-local block of its own: each thread's copy is allocated by the C
// library when the thread first touches it (dynamic TLS).
extern "C" {
thread_local char gBlock[40];
char *LeakCheckBlock() { return gBlock; }
}
