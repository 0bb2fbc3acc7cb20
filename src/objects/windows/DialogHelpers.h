#pragma once
// Small pieces the object editors' dialogs share: their hex boxes and bringing the owner to the front.
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace objects {

// A box of at most maxDigits hex digits.
inline QLineEdit* HexBox(const char* name, QWidget* parent, int maxDigits = 4) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxDigits);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]*"), e));
  return e;
}

// Box text as a 16-bit value; an empty box is 0, text that is not hex has no value.
inline std::optional<uint16_t> BoxValue(const QLineEdit* e) {
  const std::string t = e->text().toStdString();
  if (t.empty()) return uint16_t{0};
  const auto v = shell::ParseHex(t);
  if (!v || *v > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*v);
}

inline void ToFront(QWidget* w) {
  if (!w) return;
  w->raise();
  w->activateWindow();
}

}  // namespace objects
