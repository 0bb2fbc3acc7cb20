#pragma once
// The PLM and enemy editors' type lists: a click on the seventh visible row scrolls the list down by one
// row once, and the clicked row stays the chosen one; a click on the sixth does not scroll. A click on
// the blank last row chooses and shows the row above.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <QTest>

namespace objects_test {

// Scrolls the list to `top`, clicks the rows five and six below it, and checks what the clicks left.
inline void ExpectALowClickScrollsByOneRow(QListWidget* list, int top) {
  ASSERT_GE(list->viewport()->height() / list->sizeHintForRow(0), 7)
      << "the list shows fewer than seven rows";
  QScrollBar* bar = list->verticalScrollBar();
  bar->setValue(top);
  for (int row : {top + 5, top + 6})
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
  // The scroll follows the press that asked for it.
  EXPECT_TRUE(QTest::qWaitFor([bar, top] { return bar->value() != top; }));
  EXPECT_EQ(bar->value(), top + 1);
  EXPECT_EQ(list->currentRow(), top + 6);
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems()[0], list->item(top + 6));
}

// Clicks the blank last row: the row above is chosen, and it is the row shown selected.
inline void ExpectAClickOnTheBlankRowChoosesTheOneAbove(QListWidget* list) {
  list->scrollToBottom();
  const int blank = list->count() - 1;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(blank)).center());
  EXPECT_EQ(list->currentRow(), blank - 1);
  EXPECT_TRUE(QTest::qWaitFor([list, blank] { return list->item(blank - 1)->isSelected(); }));
  EXPECT_EQ(list->selectedItems().size(), 1);
}

}  // namespace objects_test
