#pragma once
// Feeds a KeyStateTracker from the key events of every window of the program.
#include <QObject>

#include "platform/win/KeyState.h"

class QEvent;

namespace platform::win {

// Installed on the application (QCoreApplication::installEventFilter): watches every key event of the
// program's windows and passes it on unchanged.
class KeyStateFilter : public QObject {
 public:
  explicit KeyStateFilter(KeyStateTracker& keys, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyStateTracker& keys_;
};

}  // namespace platform::win
