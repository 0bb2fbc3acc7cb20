#include "tools/ProcessGroup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tools {

namespace {

constexpr int kPollMs = 20;
constexpr int kGraceMs = 1000;  // for the group to stop on its own before it is killed

// The state letter and process group of /proc/<pid>/stat. The command name in brackets may hold
// blanks and brackets itself, so the fields are counted from the last ")".
bool ReadStat(const QString& pid, char* state, long* group) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = f.read(4096);
  const qsizetype close = text.lastIndexOf(')');
  if (close < 0) return false;
  const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
  // After the name: state, parent, process group.
  if (fields.size() < 3 || fields[0].isEmpty()) return false;
  bool ok = false;
  *group = fields[2].toLong(&ok);
  *state = fields[0][0];
  return ok;
}

}  // namespace

void StartInOwnGroup(QProcess& process) {
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

bool GroupAlive(pid_t group) {
  if (group <= 0) return false;
  if (::kill(-group, 0) != 0 && errno == ESRCH) return false;
  // The group exists; a member that has ended but is not reaped yet is not running.
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    bool numeric = false;
    pid.toLong(&numeric);
    if (!numeric) continue;
    char state = 0;
    long g = 0;
    if (ReadStat(pid, &state, &g) && g == group && state != 'Z' && state != 'X') return true;
  }
  return false;
}

bool EndGroup(pid_t group, int timeoutMs) {
  if (group <= 0) return true;
  auto waitGone = [group](int ms) {
    const QDeadlineTimer deadline(ms);
    while (GroupAlive(group)) {
      if (deadline.hasExpired()) return false;
      QThread::msleep(kPollMs);
    }
    return true;
  };
  if (!GroupAlive(group)) return true;
  ::kill(-group, SIGTERM);
  if (waitGone(std::min(kGraceMs, timeoutMs))) return true;
  ::kill(-group, SIGKILL);
  return waitGone(timeoutMs);
}

GroupGuard::~GroupGuard() {
  if (group_ > 0) EndGroup(group_, 5000);
}

}  // namespace tools
