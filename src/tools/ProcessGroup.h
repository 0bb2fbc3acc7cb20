#pragma once
// A program the user chose (the assembler) run in a process group of its own, so that stopping it
// stops everything it started too: a wrapper script's children must not go on writing into the image
// after the program has put the image back. A child may leave the group (setsid) and its parent may
// end, so the run also follows every descendant: while it lasts this program is the child subreaper,
// and orphans of the run are handed to it instead of to init.
#include <QProcess>
#include <map>
#include <set>
#include <sys/types.h>

namespace tools {

// Makes `process` start as the leader of a new process group (its group id is its process id).
void StartInOwnGroup(QProcess& process);

// True while any process of group `group` is alive (zombies, already ended, do not count).
bool GroupAlive(pid_t group);

// Every process one run started. Made before the program is started (from then on orphans come to
// this process); `Follow` names the run's first process once it is running.
class ProcessRun {
 public:
  ProcessRun();
  // Ends what is left of the run, reaps it, and gives up being the subreaper when it took that role.
  ~ProcessRun();
  ProcessRun(const ProcessRun&) = delete;
  ProcessRun& operator=(const ProcessRun&) = delete;

  // `leader` is the run's first process, the leader of its own group, reaped by its QProcess.
  void Follow(pid_t leader);
  pid_t leader() const { return leader_; }

  // True while a process of the run is alive. Every call looks again, so it may be polled.
  bool Alive();

  // Asks every process of the run to stop, kills what is left, and waits until none is alive.
  // False when one is still alive after `timeoutMs`.
  bool End(int timeoutMs);

 private:
  // Takes in the processes that joined the run since the last look, forgets those gone, reaps the
  // ended ones handed to this process; true when one of them is alive.
  bool Look();
  void Signal(int signal);

  pid_t self_ = 0;
  pid_t leader_ = 0;
  bool tookSubreaper_ = false;
  std::set<pid_t> ownBefore_;  // this process's children before the run: not the run's
  // The run's processes by id, each with its start time, so that a reused id is never taken for one.
  std::map<pid_t, unsigned long long> members_;
};

}  // namespace tools
