// The hex boxes' key filter and validator on bare boxes in a dialog with a default button: what each
// kind of key does in each kind of box.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shell/windows/HexKeys.h"

namespace {

TEST(HexKeys, TypedKeysFollowTheBoxesRules) {
  QDialog dialog;
  auto* ok = new QPushButton("OK", &dialog);
  ok->setDefault(true);
  int pressed = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
  auto* toBox = new QLineEdit(&dialog);
  shell::FilterHexKeys(toBox);
  auto* dropped = new QLineEdit(&dialog);
  shell::FilterHexKeys(dropped, false, shell::HexEnter::Dropped);
  auto* locked = new QLineEdit(&dialog);
  locked->setReadOnly(true);
  shell::FilterHexKeys(locked);
  dialog.show();

  QTest::keyClicks(toBox, "1a.g");
  EXPECT_EQ(toBox->text(), "1A.");
  QTest::keyClick(toBox, Qt::Key_G, Qt::AltModifier);  // Alt does not slip a letter past the filter
  EXPECT_EQ(toBox->text(), "1A.");
  QTest::keyClicks(dropped, "b");
  EXPECT_EQ(dropped->text(), "B");
  QTest::keyClick(dropped, Qt::Key_Return);
  QTest::keyClick(dropped, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(pressed, 0);
  QTest::keyClick(toBox, Qt::Key_Return);
  EXPECT_EQ(pressed, 1);
  QTest::keyClicks(locked, "a1");
  EXPECT_EQ(locked->text(), "");

  const shell::UpperHexValidator validator;
  int at = 0;
  QString text = "0a9F";
  EXPECT_EQ(validator.validate(text, at), QValidator::Acceptable);
  EXPECT_EQ(text, "0A9F");
  for (QString bad : {QString("1g"), QString("1.0"), QString::fromUtf8("\u0661")}) {
    EXPECT_EQ(validator.validate(bad, at), QValidator::Invalid) << bad.toStdString();
  }
}

}  // namespace
