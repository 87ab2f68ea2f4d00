// Linked into every test program of a ThreadSanitizer build. The process's worker threads
// live on after a walk, so a test that runs a command in a child made by fork forks a
// process with threads; ThreadSanitizer ends such a child when it starts a thread of its
// own unless told not to.
extern "C" const char* __tsan_default_options() { return "die_after_fork=0"; }
