#include "tools/ProcessGroup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tools {

namespace {

constexpr int kPollMs = 20;
constexpr int kGraceMs = 1000;  // for the run to stop on its own before it is killed

struct ProcInfo {
  char state = 0;
  pid_t parent = 0;
  pid_t group = 0;
  unsigned long long start = 0;  // clock ticks after boot: with the id, names one process for good
};

// The fields of /proc/<pid>/stat. The command name in brackets may hold blanks and brackets itself,
// so the fields are counted from the last ")".
bool ReadStat(const QString& pid, ProcInfo* info) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = f.read(4096);
  const qsizetype close = text.lastIndexOf(')');
  if (close < 0) return false;
  const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
  // After the name: state, parent, process group, ..., the start time as the 20th.
  if (fields.size() < 20 || fields[0].isEmpty()) return false;
  bool okParent = false, okGroup = false, okStart = false;
  info->state = fields[0][0];
  info->parent = static_cast<pid_t>(fields[1].toLong(&okParent));
  info->group = static_cast<pid_t>(fields[2].toLong(&okGroup));
  info->start = fields[19].toULongLong(&okStart);
  return okParent && okGroup && okStart;
}

// Every process of the system by id.
std::map<pid_t, ProcInfo> AllProcesses() {
  std::map<pid_t, ProcInfo> out;
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    bool numeric = false;
    const long id = pid.toLong(&numeric);
    ProcInfo info;
    if (numeric && id > 0 && ReadStat(pid, &info)) out.emplace(static_cast<pid_t>(id), info);
  }
  return out;
}

bool Running(char state) { return state != 'Z' && state != 'X'; }

}  // namespace

void StartInOwnGroup(QProcess& process) {
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

bool GroupAlive(pid_t group) {
  if (group <= 0) return false;
  if (::kill(-group, 0) != 0 && errno == ESRCH) return false;
  // The group exists; a member that has ended but is not reaped yet is not running.
  for (const auto& [pid, info] : AllProcesses())
    if (info.group == group && Running(info.state)) return true;
  return false;
}

ProcessRun::ProcessRun() : self_(::getpid()) {
  int already = 0;
  if (::prctl(PR_GET_CHILD_SUBREAPER, &already) == 0 && !already)
    tookSubreaper_ = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  for (const auto& [pid, info] : AllProcesses())
    if (info.parent == self_) ownBefore_.insert(pid);
}

ProcessRun::~ProcessRun() {
  // The last look reaps what was handed over as the run ended.
  if (leader_ > 0 && End(5000)) Look();
  if (tookSubreaper_) ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

void ProcessRun::Follow(pid_t leader) {
  leader_ = leader;
  ownBefore_.erase(leader);
}

bool ProcessRun::Look() {
  if (leader_ <= 0) return false;
  std::map<pid_t, ProcInfo> all = AllProcesses();
  for (auto it = members_.begin(); it != members_.end();) {
    const auto found = all.find(it->first);
    it = found == all.end() || found->second.start != it->second ? members_.erase(it) : std::next(it);
  }
  // A process is the run's when it is in the run's group, its parent is the run's, or it was handed
  // to this process as an orphan (a child of ours that was not ours before the run).
  for (bool added = true; added;) {
    added = false;
    for (const auto& [pid, info] : all) {
      if (members_.count(pid)) continue;
      const bool joined = pid == leader_ || info.group == leader_ || members_.count(info.parent) ||
                          (info.parent == self_ && !ownBefore_.count(pid));
      if (!joined) continue;
      members_.emplace(pid, info.start);
      added = true;
    }
  }
  bool alive = false;
  for (auto it = members_.begin(); it != members_.end();) {
    const ProcInfo& info = all[it->first];
    // Orphans that ended are ours to reap; the leader is its QProcess's.
    if (!Running(info.state) && info.parent == self_ && it->first != leader_ &&
        ::waitpid(it->first, nullptr, WNOHANG) == it->first) {
      it = members_.erase(it);
      continue;
    }
    alive |= Running(info.state);
    ++it;
  }
  return alive;
}

bool ProcessRun::Alive() { return Look(); }

void ProcessRun::Signal(int signal) {
  ::kill(-leader_, signal);
  for (const auto& [pid, start] : members_) ::kill(pid, signal);
}

bool ProcessRun::End(int timeoutMs) {
  if (!Look()) return true;
  auto endWith = [this](int signal, int ms) {
    const QDeadlineTimer deadline(ms);
    do {
      // Again on every look: a process may have started another meanwhile.
      Signal(signal);
      if (deadline.hasExpired()) return false;
      QThread::msleep(kPollMs);
    } while (Look());
    return true;
  };
  return endWith(SIGTERM, std::min(kGraceMs, timeoutMs)) || endWith(SIGKILL, timeoutMs);
}

}  // namespace tools
