/*
 * Shows each refusal text in its own modal critical box titled PixelBuffer::kMetaTableTitle, one
 * after another as each is dismissed.
 */
#include "render/windows/RipperMessages.h"

#include <QMessageBox>

#include "render/PixelBuffer.h"

namespace render {

void ShowRipperRefusals(QWidget* parent, const std::vector<std::string>& refusals) {
  for (const std::string& text : refusals) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(PixelBuffer::kMetaTableTitle),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.exec();
  }
}

}  // namespace render
