#pragma once
// The typed keys of a hex box, through HexKeyFilter: letters a-f become A-F, other letters and signs
// are dropped. Navigation, editing keys, shortcuts and pasting pass unchanged. And the box validator
// for boxes that take hex digits only, typed or pasted.
#include <QValidator>

class QLineEdit;

namespace shell {

// What Enter in a hex box does: reach the box (its own handler, the window's default button), or
// nothing, for a box in a dialog whose buttons must not take Enter from it.
enum class HexEnter { ToBox, Dropped };

// Installs the filter on the box (owned by it); decimalOnly lets only digits through. A read-only box
// takes no upper-cased letter.
void FilterHexKeys(QLineEdit* box, bool decimalOnly = false, HexEnter enter = HexEnter::ToBox);

// Hex digits only, typed or pasted; a-f become A-F, as the key filter makes them.
class UpperHexValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override;
};

}  // namespace shell
