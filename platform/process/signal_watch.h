// The signals that end the process, brought to one thread of their own, so that the run ends
// on them as it ends otherwise: its steps taken, never in the middle of a step of the main
// thread, and nothing half made left behind.
#pragma once

namespace signal_watch {

// From now on every signal whose default action ends the process (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGUSR1, the real-time ones and the rest) comes to the watching thread,
// which calls end with it. Those ignored when the run began stay ignored, as whoever started us
// (nohup, a script's background job) wants. A file too large for the limit on file sizes fails
// its write (EFBIG) as a full disk does, its signal no end of the run; the same signal sent by
// another process ends it. abort() ends the process there and then, with the files being made
// removed and the terminal put back. The faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP,
// SIGSYS) are left alone: the process can't be trusted by then, and debuggers and sanitizers
// own them. Call before any other thread is started: the signals are blocked in every thread
// started after this call. False with errno set when the thread cannot be started.
bool start(void (*end)(int sig));

// The process ignores sig (SIG_IGN): whoever started it asked so, or the run did.
bool ignored(int sig);

// A signal is ending the run: the watching thread has it, or is about to.
bool ending();

// The calling thread is the watching one.
bool on_watcher();

} // namespace signal_watch
