#pragma once
// The typed keys of a hex box, through HexKeyFilter: letters a-f become A-F, other letters and signs
// are dropped. Navigation, editing keys and pasting pass unchanged.
class QLineEdit;

namespace shell {

// Installs the filter on the box (owned by it); decimalOnly lets only digits through.
void FilterHexKeys(QLineEdit* box, bool decimalOnly = false);

}  // namespace shell
