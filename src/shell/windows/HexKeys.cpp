/*
 * Installs a key filter on a line edit that sends each typed character through HexKeyFilter and
 * acts on its answer, and checks hex text in a validator. The filter object is made a child of the
 * box, so it lives exactly as long as the box.
 */
#include "shell/windows/HexKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/HexText.h"

namespace shell {

namespace {

class HexKeyFilterObject : public QObject {
 public:
  HexKeyFilterObject(QLineEdit* box, bool decimalOnly, HexEnter enter)
      : QObject(box), box_(box), decimalOnly_(decimalOnly), enter_(enter) {}

  // Returns true to swallow the key. HexKeyFilter's answer decides: 0 drops the key, a different
  // code is inserted in place of the pressed one, and the same code lets the key reach the box
  // unchanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = KeyPressCode(key->key(), key->text());
    // Enter is checked before the modifiers, so with Dropped a Ctrl+Enter is swallowed too.
    if (code == kKeyEnter && enter_ == HexEnter::Dropped) return true;
    // Shortcuts (copy, paste, select all) are no typed characters; Alt with a letter still types one.
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    if (code < 0 || code == kKeyBackspace || code == kKeyEnter) return false;
    const int passed = HexKeyFilter(code, decimalOnly_);
    if (passed == 0) return true;
    if (passed != code) {
      // A read-only box still swallows the key but receives no text.
      if (!box_->isReadOnly()) box_->insert(QString(QChar(passed)));
      return true;
    }
    return false;
  }

 private:
  QLineEdit* box_;
  bool decimalOnly_;
  HexEnter enter_;
};

}  // namespace

void FilterHexKeys(QLineEdit* box, bool decimalOnly, HexEnter enter) {
  if (!box) return;
  box->installEventFilter(new HexKeyFilterObject(box, decimalOnly, enter));
}

// The input is upper-cased in place before the check, so pasted lower-case hex is taken and shown
// upper-case; an empty text is Acceptable, and Intermediate is never returned.
QValidator::State UpperHexValidator::validate(QString& input, int&) const {
  input = input.toUpper();
  for (const QChar c : input)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
      return Invalid;
  return Acceptable;
}

}  // namespace shell
