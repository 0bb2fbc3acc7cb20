#pragma once
// A program the user chose (the assembler) run in a process group of its own, so that stopping it
// stops everything it started too: a wrapper script's children must not go on writing into the image
// after the program has put the image back.
#include <QProcess>
#include <sys/types.h>

namespace tools {

// Makes `process` start as the leader of a new process group (its group id is its process id).
void StartInOwnGroup(QProcess& process);

// True while any process of group `group` is alive (zombies, already ended, do not count).
bool GroupAlive(pid_t group);

// Ends every process of group `group`: asks them to stop, then kills what is left, and waits until no
// process of it is alive. False when one is still alive after `timeoutMs`.
bool EndGroup(pid_t group, int timeoutMs);

// Ends the group when it goes out of scope, unless released: no way out of a run leaves it behind.
class GroupGuard {
 public:
  GroupGuard() = default;
  explicit GroupGuard(pid_t group) : group_(group) {}
  ~GroupGuard();
  GroupGuard(const GroupGuard&) = delete;
  GroupGuard& operator=(const GroupGuard&) = delete;
  pid_t group() const { return group_; }
  void release() { group_ = 0; }

 private:
  pid_t group_ = 0;
};

}  // namespace tools
