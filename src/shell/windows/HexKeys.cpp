#include "shell/windows/HexKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/HexText.h"

namespace shell {

namespace {

class HexKeyFilterObject : public QObject {
 public:
  HexKeyFilterObject(QLineEdit* box, bool decimalOnly) : QObject(box), box_(box), decimalOnly_(decimalOnly) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (copy, paste, select all) are no typed characters.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const int code = KeyPressCode(key->key(), key->text());
    if (code < 0 || code == kKeyBackspace || code == kKeyEnter) return false;
    const int passed = HexKeyFilter(code, decimalOnly_);
    if (passed == 0) return true;
    if (passed != code) {
      box_->insert(QString(QChar(passed)));
      return true;
    }
    return false;
  }

 private:
  QLineEdit* box_;
  bool decimalOnly_;
};

}  // namespace

void FilterHexKeys(QLineEdit* box, bool decimalOnly) {
  if (!box) return;
  box->installEventFilter(new HexKeyFilterObject(box, decimalOnly));
}

}  // namespace shell
